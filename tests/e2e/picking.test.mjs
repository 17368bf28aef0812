// Which piece a press picks: the strict box test, the alpha threshold of 16 and the
// later piece over the earlier one. Stage 1's pieces are replaced by pictures of the
// same sizes whose alpha is known at every pixel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { gameSuite } from './lib/suite.mjs';
import { encodePng } from './lib/png.mjs';

const suite = gameSuite();

// The man (257 x 301, at 450, 330): rows 100 to 149 at alpha 16, rows 150 to 199 at
// alpha 17, opaque elsewhere. The futon (412 x 261, at 650, 190): columns 0 to 39 at
// alpha 16, opaque elsewhere.
const man = encodePng(257, 301, (x, y) => [200, 60, 60, y >= 100 && y < 150 ? 16 : y >= 150 && y < 200 ? 17 : 255]);
const futon = encodePng(412, 261, (x) => [60, 60, 200, x < 40 ? 16 : 255]);
const fixture = (body) => (route) => route.fulfill({ contentType: 'image/png', body });

const NONE = null;
const RIGHT = 'Right';     // the futon, picked and dropped at its true place
const MISTAKE = 'Mistake'; // the man, picked and dropped far from his true place

const presses = [
    { name: 'man at alpha 16', at: { x: 600, y: 455 }, sound: NONE },
    { name: 'man at alpha 17', at: { x: 600, y: 505 }, sound: MISTAKE },
    { name: "man's left column", at: { x: 450, y: 600 }, sound: NONE },
    { name: "man's second column", at: { x: 451, y: 600 }, sound: MISTAKE },
    { name: "man's last column", at: { x: 706, y: 600 }, sound: MISTAKE },
    { name: 'right of the man', at: { x: 707, y: 600 }, sound: NONE },
    { name: "man's top row", at: { x: 600, y: 330 }, sound: NONE },
    { name: "man's second row", at: { x: 600, y: 331 }, sound: MISTAKE },
    { name: "man's last row", at: { x: 600, y: 630 }, sound: MISTAKE },
    { name: 'below the man', at: { x: 600, y: 631 }, sound: NONE },
    { name: 'both opaque: the futon, drawn later', at: { x: 700, y: 400 }, sound: RIGHT },
    { name: 'futon at alpha 16 over the opaque man', at: { x: 670, y: 400 }, sound: MISTAKE },
    { name: 'the background', at: { x: 300, y: 600 }, sound: NONE },
    { name: 'the left side bar', at: { x: 25, y: 100 }, sound: NONE },
];

test('a press picks the topmost piece whose pixel there has alpha above 16', async (t) => {
    const game = await suite.open(t, 'stage1.html', {
        routes: { '**/images/Kestrin/Man.png': fixture(man), '**/images/Kestrin/Futon.png': fixture(futon) },
    });
    await game.waitForPlay();
    // Each press and release without a move: a picked piece is judged where it stands.
    for (const press of presses) {
        await t.test(press.name, async () => {
            const before = (await game.soundNames()).length;
            await game.click(press.at);
            const played = (await game.soundNames()).slice(before);
            assert.deepEqual(played, press.sound === NONE ? [] : [press.sound]);
        });
    }
});
