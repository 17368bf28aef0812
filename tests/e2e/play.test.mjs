// Dragging pieces home: the slide and its blink, drops judged near and far, the win
// and the next-stage overlays, a release the canvas never sees, the context menu.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite, assertNear } from './lib/suite.mjs';
import { STAGES, carry, firstRedraw } from './lib/stages.mjs';
import { SOUNDS_AT_START, playFromStart } from './lib/game.mjs';

const suite = gameSuite();
const { start, home } = STAGES['stage1.html'];
const RIGHT = 'Right';
const MISTAKE = 'Mistake';
const WIN = 'Win';
const START = 'GameStart';

// Drags stage 1's man from his starting place so that his corner lands at `to`.
async function dropMan(game, to, options) {
    const grab = await game.pointOn('Man', start);
    await game.drag(grab, carry(grab, start.Man, to), options);
}

test('a drop 40 px left of and 30 px below home slides there blinking and wins', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    await game.waitForPlay();
    // Drop 60 ms before the first limit tick, whose redraw shows the piece that the
    // slide's first tick hides.
    await game.runFor(940);
    await dropMan(game, { x: 510, y: 110 });
    assert.deepEqual((await game.lastFrame()).pieces.Man, { x: 510, y: 110 });
    assert.deepEqual(await game.soundNames(), [START, RIGHT]);

    await game.runFor(50);
    assert.equal((await game.lastFrame()).pieces.Man, undefined, 'the first slide starts hidden');
    await game.runFor(10);
    assertNear((await game.lastFrame()).pieces.Man, { x: 518, y: 104 });
    await game.runFor(50);
    assertNear((await game.lastFrame()).pieces.Man, { x: 524.4, y: 99.2 });

    await game.runFor(890); // the 20th tick and the finish, 1000 ms after the drop
    const frames = await game.frames();
    const [tick20, finish] = frames.slice(-2);
    assertNear(tick20.pieces.Man, { x: 549.54, y: 80.35 }, 0.005);
    assert.deepEqual(tick20.marks.map((mark) => mark.name), ['Yellow', 'White'], 'less than a pixel off is not home');
    assert.deepEqual(finish.pieces, home);
    assert.deepEqual(finish.marks.map((mark) => mark.name), ['Yellow', 'Yellow']);
    assert.deepEqual(await game.marks(), ['Yellow', 'Yellow']);
    assert.deepEqual(await game.soundNames(), [START, RIGHT, WIN]);
    assert.equal(await game.shown('next'), true);
    assert.equal(await game.shown('tryAgain'), false);

    // The win stops the time bar: no tick redraws any more.
    await game.runFor(5000);
    assert.equal((await game.frames()).length, frames.length);
});

const drops = [
    { name: '49 px off on both axes', to: { x: 599, y: 129 }, sound: RIGHT },
    { name: '49 px off, dragged with the right button', to: { x: 599, y: 129 }, button: 'right', sound: RIGHT },
    { name: '50 px off horizontally', to: { x: 600, y: 80 }, sound: MISTAKE },
    { name: '50 px off vertically', to: { x: 550, y: 130 }, sound: MISTAKE },
    { name: 'back where he started', to: start.Man, sound: MISTAKE },
];

for (const drop of drops) {
    test(`man dropped ${drop.name}`, async (t) => {
        const game = await suite.open(t, 'stage1.html');
        await game.waitForPlay();
        await dropMan(game, drop.to, { button: drop.button });
        assert.deepEqual(await game.soundNames(), [START, drop.sound]);
        await game.runFor(1000);
        const { pieces } = await game.lastFrame();
        const won = drop.sound === RIGHT;
        assert.deepEqual(pieces.Man, won ? home.Man : drop.to);
        assert.equal(await game.shown('next'), won);
        // Each sound starts again from its beginning.
        const played = (await game.mediaCallsOn('/stage1.html')).slice(SOUNDS_AT_START.length);
        assert.deepEqual(played, (won ? [RIGHT, WIN] : [MISTAKE]).flatMap(playFromStart));
    });
}

test('the next-stage overlays lead from stage 1 to stage 2 and back to the title', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    for (const [stage, next] of [['stage1.html', '/stage2.html'], ['stage2.html', '/index.html']]) {
        const { start, home } = STAGES[stage];
        // Each stage paints its own pictures, in order and in their places.
        assert.deepEqual((await game.waitForPlay()).calls, firstRedraw(stage));
        const grab = await game.pointOn('Man', start);
        await game.drag(grab, carry(grab, start.Man, home.Man));
        await game.runFor(1000);
        assert.equal(await game.shown('next'), true);
        await game.page.mouse.click(850, 400);
        await game.page.waitForURL((url) => url.pathname === next);
    }
    assert.equal(await game.page.locator('#title').isVisible(), true);
});

test('a piece stopped at a fractional place by a second drop can still be picked', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    await game.waitForPlay();
    await dropMan(game, { x: 510, y: 110 });
    await game.runFor(150);
    // A click on the futon, which stands at home, is a good drop too: it takes over
    // the slide and leaves the man where the third tick put him.
    await game.click(await game.pointOn('Futon', start));
    const stopped = (await game.lastFrame()).pieces.Man;
    assertNear(stopped, { x: 529.52, y: 95.36 });
    // Three ticks left the blink hidden; the new slide goes on from there and shows it.
    await game.runFor(50);
    assert.ok((await game.lastFrame()).pieces.Futon, 'the blink phase carries over');
    await game.runFor(950);
    assertNear((await game.lastFrame()).pieces.Man, stopped);
    assert.deepEqual(await game.soundNames(), [START, RIGHT, RIGHT]);
    assert.equal(await game.shown('next'), false);
    // Both slides are over: only the limit timer redraws, once a second, every piece shown.
    const settled = (await game.frames()).length;
    await game.runFor(2000);
    const later = (await game.frames()).slice(settled);
    assert.deepEqual(later.map((frame) => Object.keys(frame.pieces)), [['Man', 'Futon'], ['Man', 'Futon']]);

    const grab = await game.pointOn('Man', { ...start, Man: stopped });
    await game.drag(grab, { x: grab.x + 20, y: grab.y - 15 });
    assertNear((await game.lastFrame()).pieces.Man, { x: stopped.x + 20, y: stopped.y - 15 });
    await game.runFor(1000);
    assert.deepEqual((await game.lastFrame()).pieces, home);
    assert.deepEqual(await game.soundNames(), [START, RIGHT, RIGHT, RIGHT, WIN]);
    assert.equal(await game.shown('next'), true);
});

test('a release the canvas does not see leaves the piece held until the next press', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    await game.waitForPlay();
    const grab = await game.pointOn('Man', start);
    const mouse = game.page.mouse;
    await mouse.move(grab.x, grab.y);
    await mouse.down();
    // Released over the strip below the canvas: no judgement, he stays held.
    await mouse.move(grab.x, 805);
    await mouse.up();
    const to = { x: 600, y: 300 };
    const over = carry(grab, start.Man, to);
    await mouse.move(over.x, over.y);
    assert.deepEqual((await game.lastFrame()).pieces.Man, to, 'he follows the pointer with no button pressed');
    assert.deepEqual(await game.soundNames(), [START]);
    // The next press lets him go where he stands, unjudged, and picks what lies under
    // it: the futon, at home, which its release judges.
    const press = await game.pointOn('Futon', start);
    const letGo = carry(start.Man, grab, press);
    await game.click(press);
    assert.deepEqual(await game.soundNames(), [START, RIGHT]);
    await mouse.move(300, 700);
    assert.deepEqual((await game.lastFrame()).pieces.Man, letGo);
});

test('no context menu opens anywhere on a stage page', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    await game.waitForPlay();
    const rightClick = (x, y) => game.page.mouse.click(x, y, { button: 'right' });
    await rightClick(300, 700); // the canvas
    await rightClick(850, 805); // the strip below it
    await dropMan(game, home.Man);
    await game.runFor(1000);
    assert.equal(await game.shown('next'), true);
    await rightClick(850, 400); // the next-stage overlay
    assert.deepEqual(await game.contextMenus(), [true, true, true]);
});
