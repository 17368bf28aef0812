// Dragging pieces home: the slide and its blink, drops judged near and far, the win
// and the next-stage overlays, the progress marks.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite, assertNear } from './lib/suite.mjs';
import { STAGES, carry } from './lib/stages.mjs';

const suite = gameSuite();
const { start, home } = STAGES['stage1.html'];
const RIGHT = 0;
const MISTAKE = 1;
const WIN = 2;
const START = 3;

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
    assert.deepEqual(await game.soundIndices(), [START, RIGHT]);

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
    assert.deepEqual(finish.pieces, home);
    assert.deepEqual(finish.marks.map((mark) => mark.name), ['Yellow', 'Yellow']);
    assert.deepEqual(await game.marks(), ['Yellow', 'Yellow']);
    assert.deepEqual(await game.soundIndices(), [START, RIGHT, WIN]);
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
        assert.deepEqual(await game.soundIndices(), [START, drop.sound]);
        await game.runFor(1000);
        const { pieces } = await game.lastFrame();
        if (drop.sound === RIGHT) {
            assert.deepEqual(pieces.Man, home.Man);
            assert.deepEqual(await game.soundIndices(), [START, RIGHT, WIN]);
        } else {
            assert.deepEqual(pieces.Man, drop.to);
            assert.deepEqual(await game.soundIndices(), [START, MISTAKE]);
            assert.equal(await game.shown('next'), false);
        }
    });
}

test('the next-stage overlays lead from stage 1 to stage 2 and back to the title', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    for (const [stage, next] of [['stage1.html', '/stage2.html'], ['stage2.html', '/index.html']]) {
        const { start, home } = STAGES[stage];
        assert.deepEqual((await game.waitForPlay()).pieces, start);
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
    await game.runFor(1000);
    assertNear((await game.lastFrame()).pieces.Man, stopped);
    assert.deepEqual(await game.soundIndices(), [START, RIGHT, RIGHT]);
    assert.equal(await game.shown('next'), false);

    const grab = await game.pointOn('Man', { ...start, Man: stopped });
    await game.drag(grab, { x: grab.x + 20, y: grab.y - 15 });
    assertNear((await game.lastFrame()).pieces.Man, { x: stopped.x + 20, y: stopped.y - 15 });
    await game.runFor(1000);
    assert.deepEqual((await game.lastFrame()).pieces, home);
    assert.deepEqual(await game.soundIndices(), [START, RIGHT, RIGHT, RIGHT, WIN]);
    assert.equal(await game.shown('next'), true);
});

test('the progress marks count the pieces standing exactly home', async (t) => {
    const game = await suite.open(t, 'stage1.html');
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
    assert.deepEqual(await game.soundIndices(), [START, MISTAKE]);
});

test('no context menu opens on a stage page', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    await game.waitForPlay();
    const prevented = await game.page.evaluate(() => {
        const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
        document.querySelector('canvas').dispatchEvent(event);
        return event.defaultPrevented;
    });
    assert.equal(prevented, true);
});
