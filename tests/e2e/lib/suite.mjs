// One asset-server and one browser for a test file; each test opens its own pages
// in a browser context of its own, closed when the test ends.
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startAssetServer } from './asset_server.mjs';
import { launchChromium } from './chromium.mjs';
import { openGame } from './game.mjs';

export function gameSuite() {
    let server;
    let browser;
    before(async () => {
        server = await startAssetServer();
        browser = await launchChromium();
    });
    after(async () => {
        await browser?.close();
        await server?.stop();
    });
    return {
        origin: () => server.origin,
        async open(t, path, options) {
            const game = await openGame(browser, server.origin, path, options);
            t.after(() => game.close());
            return game;
        },
    };
}

// Stage positions are unrounded numbers; compares them to within `tolerance`.
export function assertNear(actual, expected, tolerance = 1e-9) {
    assert.ok(actual, `expected a piece at (${expected.x}, ${expected.y}), found none`);
    const close = Math.abs(actual.x - expected.x) <= tolerance && Math.abs(actual.y - expected.y) <= tolerance;
    assert.ok(close, `(${actual.x}, ${actual.y}) is not (${expected.x}, ${expected.y})`);
}

export function offset(point, dx, dy) {
    return { x: point.x + dx, y: point.y + dy };
}
