// Command calls in the real web view: command-shell runs the shell with a page that
// calls commands through window.shoji over the command scheme and then over the
// fallback message channel, clicks a link meant for a new window, and reports.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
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
    refused: { error: 'Command plugin:window|set_title not allowed by ACL' },
    title: { ok: 'トルバン' },
    innerSize: { ok: { width: 1700, height: 810 } },
    isResizable: { ok: true },
    appName: { ok: 'tolvan' },
    shojiVersion: { ok: '0.1.0' },
    listen: { error: 'Command emit not found' },
    openRefused: { error: regexRefusal },
};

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

test('the page reaches greet, the gate and the built-in and link plugins over both channels', async (t) => {
    const xvfb = await startXvfb();
    t.after(() => xvfb.stop());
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
    });
    assert.equal(result.code, 0, result.stderr);
    const report = JSON.parse(result.stdout.trim().split('\n').pop());
    const page = report.page;

    assert.deepEqual(page.scripts, { shoji: 'object', shell: 'object' });
    for (const [name, outcome] of Object.entries(expected)) {
        assert.deepEqual(page[name], outcome, name);
        assert.deepEqual(page['fallback.' + name], outcome, 'fallback.' + name);
    }

    assert.deepEqual(page.wrongKey, { error: 'TypeError: Load failed' }, 'a wrong key gets no answer, and the request ends');
    const dropped = result.stderr.split('\n').filter((line) => line.includes('dropped a call'));
    assert.deepEqual(dropped, ['shoji: dropped a call of "greet": it does not carry this run\'s invoke key']);

    assert.deepEqual(page.linkClick, { prevented: true, location: 'shoji://localhost/index.html' });
    assert.deepEqual(report.opened, ['https://example.com/path?q=1#top']);

    t.diagnostic(`greet round trip in the web view: ${page.roundTripMs.toFixed(3)} ms over the scheme, `
        + `${page.fallbackRoundTripMs.toFixed(3)} ms over the message channel`);
});
