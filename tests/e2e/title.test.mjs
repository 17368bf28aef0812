// The title page: nothing happens until the title picture is clicked; the click plays
// the start sound and opens the first stage. And the sounds of the frame that all
// three pages share.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite } from './lib/suite.mjs';
import { SOUNDS, SOUNDS_AT_START } from './lib/game.mjs';

const suite = gameSuite();

test('the title picture covers the canvas and nothing runs before a click', async (t) => {
    const game = await suite.open(t, 'index.html');
    assert.deepEqual(await game.page.locator('#title').boundingBox(), { x: 0, y: 0, width: 1700, height: 800 });
    assert.equal(await game.shown('next'), false);
    assert.equal(await game.shown('tryAgain'), false);
    await game.runFor(5000);
    assert.deepEqual(await game.mediaCalls(), []);
    assert.deepEqual(await game.frames(), []);
    assert.deepEqual((await game.canvasPixels(850, 400, 1, 1))[0][0], [0, 0, 0, 0], 'the canvas stays blank');
    await game.page.mouse.click(850, 400, { button: 'right' });
    assert.deepEqual(await game.contextMenus(), [false], 'the title page leaves the context menu alone');
    assert.equal(game.path(), '/index.html');
});

test('a click below the picture does nothing; a click on it hides it, plays the start sound and opens stage 1', async (t) => {
    const game = await suite.open(t, 'index.html');
    await game.page.mouse.click(850, 805);
    assert.deepEqual(await game.mediaCalls(), []);
    assert.equal(game.path(), '/index.html');
    assert.equal(await game.page.locator('#title').isVisible(), true);

    // What the title page shows as it goes: the black canvas, not the title picture.
    await game.page.evaluate(() => window.addEventListener('pagehide', () => {
        sessionStorage.setItem('title-as-it-went', getComputedStyle(document.getElementById('title')).display);
    }));
    await game.page.mouse.click(850, 400);
    await game.page.waitForURL((url) => url.pathname === '/stage1.html');
    await game.waitForPlay();
    assert.equal(await game.page.evaluate(() => sessionStorage.getItem('title-as-it-went')), 'none');
    assert.deepEqual(await game.mediaCallsOn('/index.html'), SOUNDS_AT_START);
    assert.deepEqual(await game.sounds(), [
        { page: '/index.html', sound: 'GameStart' },
        { page: '/stage1.html', sound: 'GameStart' },
    ]);
});

test('every page holds the five sounds in one order, the Ogg Vorbis file first', async (t) => {
    const game = await suite.open(t, 'index.html', { waitUntil: 'domcontentloaded' });
    for (const page of ['index.html', 'stage1.html', 'stage2.html']) {
        const sources = await game.page.evaluate(async (page) => {
            const markup = await (await fetch(page)).text();
            const parsed = new DOMParser().parseFromString(markup, 'text/html');
            return Array.from(parsed.querySelectorAll('audio'), (audio) => Array.from(audio.querySelectorAll('source'),
                (source) => new URL(source.getAttribute('src'), new URL(page, location.href)).pathname));
        }, page);
        assert.deepEqual(sources, SOUNDS.map((name) => [`/sounds/${name}.ogg`, `/sounds/${name}.mp3`]), page);
    }
});
