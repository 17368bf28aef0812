// The sixty-second limit: the time bar, the game-over sound, the try-again overlay
// and the fresh start it leads to.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite } from './lib/suite.mjs';
import { playFromStart } from './lib/game.mjs';
import { STAGES, carry } from './lib/stages.mjs';

const suite = gameSuite();
const { start, home } = STAGES['stage1.html'];

async function clickOverlayAndReload(game) {
    await Promise.all([game.page.waitForEvent('load'), game.page.mouse.click(850, 400)]);
    assert.equal(game.path(), '/stage1.html');
    return game.waitForPlay();
}

test('the time bar fills each second and the 60th tick ends the stage', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    await game.waitForPlay();
    assert.deepEqual(await game.timeBar(), { white: 0, red: 400 });

    await game.runFor(30000);
    assert.deepEqual(await game.timeBar(), { white: 200, red: 200 });
    await game.runFor(29000);
    // 393 1/3 px white: one row is shared between the two colours.
    assert.deepEqual(await game.timeBar(), { white: 393, red: 6 });
    assert.deepEqual(await game.soundNames(), ['GameStart']);
    assert.equal(await game.shown('tryAgain'), false);

    await game.runFor(1000);
    assert.deepEqual(await game.timeBar(), { white: 400, red: 0 });
    assert.deepEqual(await game.soundNames(), ['GameStart', 'GameOver']);
    assert.deepEqual((await game.mediaCallsOn('/stage1.html')).slice(-2), playFromStart('GameOver'));
    assert.equal(await game.shown('tryAgain'), true);
    assert.equal(await game.shown('next'), false);
    await game.page.mouse.click(850, 400, { button: 'right' });
    assert.deepEqual(await game.contextMenus(), [true], 'no context menu over the try-again overlay');
    const frames = (await game.frames()).length;
    assert.equal(frames, 61, 'the first redraw and one a tick');

    await game.runFor(5000);
    assert.equal((await game.frames()).length, frames, 'no 61st tick');
    assert.deepEqual(await game.soundNames(), ['GameStart', 'GameOver']);

    // Trying again reloads the stage: pieces at their starting places, full time.
    const first = await clickOverlayAndReload(game);
    assert.deepEqual(first.pieces, start);
    assert.deepEqual(await game.timeBar(), { white: 0, red: 400 });
    assert.deepEqual(await game.soundNames(), ['GameStart', 'GameOver', 'GameStart']);
    await game.runFor(1000);
    assert.deepEqual(await game.timeBar(), { white: 6, red: 393 });
});

test('a slide that the time-out interrupts finishes under the try-again overlay', async (t) => {
    const game = await suite.open(t, 'stage1.html');
    await game.waitForPlay();
    await game.runFor(59500);
    const grab = await game.pointOn('Man', start);
    await game.drag(grab, carry(grab, start.Man, home.Man));
    await game.runFor(500);
    assert.equal(await game.shown('tryAgain'), true);
    await game.runFor(500);
    assert.deepEqual(await game.soundNames(), ['GameStart', 'Right', 'GameOver', 'Win']);
    assert.equal(await game.shown('next'), true);
    // The try-again overlay lies on top and takes the click.
    await clickOverlayAndReload(game);
});
