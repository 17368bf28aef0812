// The stage's redraw: what it paints, in which order and where, and what the player
// sees of it: pieces under the side bars, the progress marks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite } from './lib/suite.mjs';
import { STAGES, carry } from './lib/stages.mjs';

const suite = gameSuite();

const black = (style) => ({ op: 'fill', style: '#000000', ...style });

for (const [page, { folder, start }] of Object.entries(STAGES)) {
    test(`${page} paints its background, pieces, side bars, time bar and marks in that order`, async (t) => {
        const game = await suite.open(t, page);
        const first = await game.waitForPlay();
        assert.deepEqual(first.calls, [
            { op: 'image', src: folder + 'BedRoom.jpg', x: 50, y: 0 },
            { op: 'image', src: folder + 'Man.png', ...start.Man },
            { op: 'image', src: folder + 'Futon.png', ...start.Futon },
            black({ x: 0, y: 0, width: 50, height: 800 }),
            black({ x: 1650, y: 0, width: 50, height: 800 }),
            { op: 'fill', style: '#ffffff', x: 20, y: 380, width: 10, height: 0 },
            { op: 'fill', style: '#ff0000', x: 20, y: 380, width: 10, height: 400 },
            { op: 'image', src: '/images/Yellow.png', x: 1663, y: 780 },
            { op: 'image', src: '/images/White.png', x: 1663, y: 745 },
        ]);
    });
}

test('the side bars hide whatever part of a piece lies over them', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    const { start } = STAGES['stage1.html'];
    await game.waitForPlay();
    const places = { Man: { x: -60, y: 60 }, Futon: { x: 1450, y: 190 } };
    for (const name of ['Man', 'Futon']) {
        const grab = await game.pointOn(name, start);
        await game.drag(grab, carry(grab, start[name], places[name]));
    }
    assert.deepEqual((await game.lastFrame()).pieces, places);
    // Rows that the pieces cross, away from the time bar and the marks.
    for (const [x, y, height] of [[0, 60, 300], [1650, 190, 260]]) {
        const pixels = (await game.canvasPixels(x, y, 50, height)).flat();
        const shown = pixels.filter(([r, g, b, a]) => r !== 0 || g !== 0 || b !== 0 || a !== 255);
        assert.equal(shown.length, 0, `the bar at x ${x} shows ${shown.length} pixels of a piece`);
    }
});

test('the progress marks count the pieces standing exactly home', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    const { start } = STAGES['stage1.html'];
    await game.waitForPlay();
    assert.deepEqual(await game.marks(), ['Yellow', 'White']);

    const grab = await game.pointOn('Futon', start);
    const mouse = game.page.mouse;
    await mouse.move(grab.x, grab.y);
    await mouse.down();
    await mouse.move(grab.x + 300, grab.y + 200);
    assert.deepEqual(await game.marks(), ['White', 'White']);
    await mouse.move(grab.x, grab.y);
    assert.deepEqual(await game.marks(), ['Yellow', 'White'], 'held exactly at home');
    await mouse.move(grab.x + 300, grab.y + 200);
    await mouse.up();
    assert.deepEqual(await game.marks(), ['White', 'White']);
    assert.deepEqual(await game.soundNames(), ['GameStart', 'Mistake']);
});
