// A stage starts play exactly once, after the last of its three stage pictures has
// arrived, whatever their order; the start sound does not wait for them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite } from './lib/suite.mjs';
import { SOUNDS_AT_START } from './lib/game.mjs';
import { STAGES, carry } from './lib/stages.mjs';

const suite = gameSuite();
const { start } = STAGES['stage1.html'];
const orders = [
    ['Man.png', 'Futon.png', 'BedRoom.jpg'],
    ['BedRoom.jpg', 'Man.png', 'Futon.png'],
    ['Futon.png', 'BedRoom.jpg', 'Man.png'],
];

// Holds back every request for each stage picture until it is released.
function heldPictures(names) {
    const gates = {};
    const routes = {};
    for (const name of names) {
        let release;
        const gate = new Promise((resolve) => (release = resolve));
        gates[name] = release;
        routes[`**/images/Kestrin/${name}`] = async (route) => {
            await gate;
            await route.continue();
        };
    }
    return { gates, routes };
}

for (const order of orders) {
    test(`play starts once, pictures arriving ${order.join(', ')}`, async (t) => {
        const { gates, routes } = heldPictures(order);
        const game = await suite.open(t, 'stage1.html', { routes, waitUntil: 'domcontentloaded' });
        await game.waitForSound('GameStart');
        assert.deepEqual(await game.mediaCallsOn('/stage1.html'), SOUNDS_AT_START, 'the start sound plays before the pictures');

        for (const name of order.slice(0, -1)) {
            gates[name]();
            await game.waitForPicturesHandled(name);
            assert.deepEqual(await game.frames(), []);
        }
        // Before play a press, a move and a release on the canvas do nothing.
        await game.drag({ x: 560, y: 480 }, { x: 600, y: 300 });
        gates[order[order.length - 1]]();
        const first = await game.waitForPlay();
        assert.deepEqual(first.pieces, start);
        await game.waitForPicturesHandled();
        assert.equal((await game.frames()).length, 1, 'one first redraw');

        await game.runFor(1000);
        assert.equal((await game.frames()).length, 2, 'one limit timer');
        // One set of mouse listeners, and the pieces measured: one move, one redraw.
        const grab = await game.pointOn('Man', start);
        const to = { x: 500, y: 300 };
        await game.drag(grab, carry(grab, start.Man, to));
        const frames = await game.frames();
        assert.equal(frames.length, 3);
        assert.deepEqual(frames[2].pieces.Man, to);
        assert.deepEqual(await game.soundNames(), ['GameStart', 'Mistake']);
    });
}
