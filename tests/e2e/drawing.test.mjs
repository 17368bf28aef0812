// What the player sees of a stage's redraw: pieces under the side bars, the progress
// marks. (What each redraw paints, in order and where, play.test.mjs checks on each
// stage's first redraw.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite } from './lib/suite.mjs';
import { STAGES, carry } from './lib/stages.mjs';

const suite = gameSuite();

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
