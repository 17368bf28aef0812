// Command calls in the real web view: command-shell runs the shell with a page that
// calls commands through window.shoji over the command scheme and then over the
// fallback message channel, frames a page from a web server of the test's own and a
// data: page that call too, clicks a link meant for a new window, and reports.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startXvfb } from './lib/xvfb.mjs';

const greeting = "Hello, Ada \"Q\" \\ \u001f\t\u00e9! You've been greeted from C++!";
const regexRefusal = 'Scoped command argument at position 0 was found, but failed regex validation ^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+';

// The outcome of each call, the same over both channels.
const expected = {
    greet: { ok: greeting },
    greetCapital: { error: 'Command Greet not found' },
    greetBytes: { error: 'invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call used a bytes payload' },
    greetNumber: { error: 'invalid args `name` for command `greet`: invalid type: floating point `1.5`, expected a borrowed string' },
    greetLoneSurrogate: { error: "the call's body is not well-formed JSON" },
    greetBytesTypedAsJson: { error: 'invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call used a bytes payload' },
    greetTypedLowerCase: { ok: "Hello, h! You've been greeted from C++!" },
    greetTypedAsText: { ok: "Hello, h! You've been greeted from C++!" },
    refused: { error: 'Command plugin:window|set_title not allowed by ACL' },
    title: { ok: 'トルバン' },
    innerSize: { ok: { width: 1700, height: 810 } },
    isResizable: { ok: true },
    appName: { ok: 'tolvan' },
    shojiVersion: { ok: '0.1.0' },
    listen: { error: 'Command emit not found' },
    openRefused: { error: regexRefusal },
};

// A call whose request failed once the scheme had answered: it is never sent again.
const blockedCall = 'the command call got no answer: TypeError: Load failed';

const exactNames = ['.', '..', 'a/../b', '%2e', '?', '#', '', 'x'.repeat(10000)];

// What a frame that is not one of the app's own pages gets over the command scheme:
// what a page on the web gets.
const frameOutcome = {
    greet: { ok: "Hello, Frame! You've been greeted from C++!" },
    title: { error: 'Command plugin:window|title not allowed by ACL' },
    open: { error: 'Command plugin:shell|open not allowed by ACL' },
    forgedOrigin: { error: 'Command plugin:window|title not allowed by ACL' },
    blocked: { error: blockedCall },
};

// Serves the framed page on 127.0.0.1: frame.html and the fixture's frame.js.
async function startFrameServer() {
    const script = await readFile(new URL('../fixtures/command_page/frame.js', import.meta.url));
    const server = createServer((request, response) => {
        if (request.url === '/frame.js') {
            response.writeHead(200, { 'content-type': 'text/javascript' });
            response.end(script);
        } else {
            response.writeHead(200, { 'content-type': 'text/html' });
            response.end('<!DOCTYPE html><script src="frame.js"></script>');
        }
    });
    server.listen(0, '127.0.0.1');
    await once(server, 'listening');
    return { url: `http://127.0.0.1:${server.address().port}/frame.html`, stop: () => new Promise((resolve) => server.close(resolve)) };
}

function run(program, env) {
    return new Promise((resolve, reject) => {
        const child = spawn(program, [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
        let stdout = '';
        let stderr = '';
        child.stdout.on('data', (data) => { stdout += data; });
        child.stderr.on('data', (data) => { stderr += data; });
        const timer = setTimeout(() => child.kill('SIGKILL'), 60000);
        child.on('error', reject);
        child.on('exit', (code, signal) => {
            clearTimeout(timer);
            resolve({ code, signal, stdout, stderr });
        });
    });
}

test('the page reaches greet, the gate and the built-in and link plugins over both channels, and its frames only what a page on the web may', async (t) => {
    const xvfb = await startXvfb();
    t.after(() => xvfb.stop());
    const frameServer = await startFrameServer();
    t.after(() => frameServer.stop());
    const home = await mkdtemp(path.join(tmpdir(), 'tolvan-commands-'));
    t.after(() => rm(home, { recursive: true, force: true }));

    const tools = process.env.TOLVAN_TEST_TOOLS;
    assert.ok(tools, 'TOLVAN_TEST_TOOLS names the test tools folder');
    const result = await run(path.join(tools, 'command-shell'), {
        ...process.env,
        DISPLAY: xvfb.display,
        NO_AT_BRIDGE: '1',
        XDG_DATA_HOME: path.join(home, 'data'),
        XDG_CONFIG_HOME: path.join(home, 'config'),
        XDG_CACHE_HOME: path.join(home, 'cache'),
        TOLVAN_FRAME_URL: frameServer.url,
    });
    assert.equal(result.code, 0, result.stderr);
    const report = JSON.parse(result.stdout.trim().split('\n').pop());
    const page = report.page;

    assert.equal(page.failure, undefined);
    assert.deepEqual(page.scripts, { shoji: 'object', shell: 'object' });
    assert.deepEqual(page.blockedCall, { error: blockedCall }, 'the first call that the page\'s new policy blocks fails');
    for (const [name, outcome] of Object.entries(expected)) {
        assert.deepEqual(page[name], outcome, name);
        assert.deepEqual(page['fallback.' + name], outcome, 'fallback.' + name);
    }
    // Long runs of one letter are shown by their length, so that a failure stays readable.
    const shortened = (value) => JSON.parse(JSON.stringify(value).replace(/x{100,}/g, (run) => `x*${run.length}`));
    const notFound = shortened(exactNames.map((name) => ({ error: `Command ${name} not found` })));
    assert.deepEqual(shortened(page.names), notFound, 'every name arrives as the page sent it');
    assert.deepEqual(shortened(page['fallback.names']), notFound, 'every name arrives as the page sent it, over the message channel');
    for (const prefix of ['', 'fallback.']) {
        assert.deepEqual(page[prefix + 'replacedGlobals'], { greet: { ok: "Hello, Kept! You've been greeted from C++!" }, seen: [] },
            `${prefix}replacedGlobals: what the page replaced or trapped never saw a key`);
    }

    assert.deepEqual(page.frames, { remote: frameOutcome, data: frameOutcome });
    // Over the message channel, which cannot tell frames apart, their calls are dropped unanswered.
    const fromFrames = result.stderr.split('\n').filter((line) => line.includes('top-level page only')).sort();
    const frameCalls = ['greet', 'plugin:shell|open', 'plugin:window|title'];
    assert.deepEqual(fromFrames, [...frameCalls, ...frameCalls].sort().map((name) =>
        `shoji: dropped a call of "${name}": the shojiIpc channel takes calls of the top-level page only`));

    assert.deepEqual(page.wrongKey, { error: 'TypeError: Load failed' }, 'a wrong key gets no answer, and the request ends');
    const dropped = result.stderr.split('\n').filter((line) => line.includes('invoke key'));
    assert.deepEqual(dropped, ['shoji: dropped a call of "greet": it does not carry this run\'s invoke key']);

    assert.deepEqual(page.linkClick, { prevented: true, location: 'shoji://localhost/index.html' });
    assert.deepEqual(report.opened, ['https://example.com/path?q=1#top']);

    t.diagnostic(`greet round trip in the web view: ${page.roundTripMs.toFixed(3)} ms over the scheme, `
        + `${page.fallbackRoundTripMs.toFixed(3)} ms over the message channel`);
});
