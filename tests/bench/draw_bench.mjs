// Times one redraw of a stage while a piece is held: 200 mouse moves on stage 1 in
// headless Chromium, each timed around its dispatch, and again with the canvas read
// back (which makes the engine paint what the handler drew). Prints the medians and
// their figure lines (tests/bench/figures.py).
//
//     TOLVAN_CHROMIUM=/usr/bin/chromium node tests/bench/draw_bench.mjs [path/to/asset-server]
//
// The asset-server defaults to TOLVAN_ASSET_SERVER, else build/tests/tools/asset-server.
import { fileURLToPath } from 'node:url';
import { startAssetServer } from '../e2e/lib/asset_server.mjs';
import { launchChromium } from '../e2e/lib/chromium.mjs';
import { Game, VIEWPORT } from '../e2e/lib/game.mjs';
import { STAGES } from '../e2e/lib/stages.mjs';

const MOVES = 200;
const GOAL_MS = 4;

const program = process.argv[2] ?? process.env.TOLVAN_ASSET_SERVER
    ?? fileURLToPath(new URL('../../build/tests/tools/asset-server', import.meta.url));

const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return (sorted[(sorted.length - 1) >> 1] + sorted[sorted.length >> 1]) / 2;
};

const mean = (values) => values.reduce((sum, value) => sum + value, 0) / values.length;

const server = await startAssetServer(program);
const browser = await launchChromium();
try {
    const context = await browser.newContext({ viewport: VIEWPORT });
    const page = await context.newPage();
    await page.goto(server.origin + '/stage1.html');
    // Play has started once the background is on the canvas.
    await page.waitForFunction(() => document.querySelector('canvas').getContext('2d').getImageData(800, 400, 1, 1).data[3] === 255);
    const { start } = STAGES['stage1.html'];
    const grab = await new Game(context, page).pointOn('Man', start);

    const times = await page.evaluate(({ grab, moves }) => {
        const canvas = document.querySelector('canvas');
        const context = canvas.getContext('2d');
        const fire = (type, x, y) => canvas.dispatchEvent(new MouseEvent(type, { bubbles: true, clientX: x, clientY: y }));
        const handler = [];
        const painted = [];
        fire('mousedown', grab.x, grab.y);
        for (let i = 0; i < moves; i++) {
            const x = grab.x + (i % 40) * 5;
            const y = grab.y - (i % 25) * 4;
            const begin = performance.now();
            fire('mousemove', x, y);
            const handled = performance.now();
            context.getImageData(0, 0, 1, 1);
            painted.push(performance.now() - begin);
            handler.push(handled - begin);
        }
        return { handler, painted };
    }, { grab, moves: MOVES });

    // The page's clock is coarse (0.1 ms here), so the mean is shown beside the median.
    const report = (values) => `median ${median(values).toFixed(3)} ms, mean ${mean(values).toFixed(3)} ms`;
    console.log(`draw per move, ${MOVES} moves at 1700x800 (goal <= ${GOAL_MS} ms)`);
    console.log(`  handler only:        ${report(times.handler)}`);
    console.log(`  with canvas painted: ${report(times.painted)}`);
    const figure = (name, values) => console.log('figure ' + JSON.stringify({
        name, value: median(values), unit: 'ms per move (median)', at_most: GOAL_MS,
    }));
    figure('draw, handler only', times.handler);
    figure('draw, with the canvas painted', times.painted);
} finally {
    await browser.close();
    await server.stop();
}
