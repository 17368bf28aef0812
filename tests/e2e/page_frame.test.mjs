// The frame all three pages share: the same five sounds in the same order, each from
// its Ogg Vorbis file first and its MP3 file second.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite } from './lib/suite.mjs';
import { SOUNDS } from './lib/game.mjs';

const suite = gameSuite();

test('every page holds the five sounds in one order, the Ogg Vorbis file first', async (t) => {
    for (const page of ['index.html', 'stage1.html', 'stage2.html']) {
        await t.test(page, async (t) => {
            // The markup is all this needs: no picture has to arrive.
            const game = await suite.open(t, page, { waitUntil: 'domcontentloaded' });
            const sources = await game.page.evaluate(() => Array.from(document.querySelectorAll('audio'),
                (audio) => Array.from(audio.querySelectorAll('source'), (source) => new URL(source.src).pathname)));
            assert.deepEqual(sources, SOUNDS.map((name) => [`/sounds/${name}.ogg`, `/sounds/${name}.mp3`]));
        });
    }
});
