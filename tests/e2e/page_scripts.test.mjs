// The shell's page scripts in Chromium, in the order a page gets them: the command-call
// script sends each call once, to the command scheme (or, when that cannot be reached,
// to the message channel), and settles the promise with the answer; the page API and
// the link plugin's page API name the commands their helpers send.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium } from './lib/chromium.mjs';
import { inOrder, invokeKey as key, shellScript, topFrameKey } from './lib/page_scripts.mjs';

const linkPluginApi = await shellScript('link_plugin_api.js');

// Stands in for the host: a call to the command scheme is answered from window.__answers
// (by command name), the scheme's OPTIONS request unless window.__schemeOut is set, and
// the message channel records what it is sent (and fails it with window.__failMessages).
const host = `
    window.__requests = [];
    window.__probes = 0;
    window.__messages = [];
    window.__answers = {};
    window.__schemeOut = false;
    window.fetch = async function (url, init) {
        if (init.method === 'OPTIONS') {
            window.__probes++;
            if (window.__schemeOut) throw new TypeError('Load failed');
            return new Response(null, { status: 200 });
        }
        const headers = init.headers;
        const body = typeof init.body === 'string' ? init.body : Array.from(init.body);
        window.__requests.push({ url: url, method: init.method, headers: headers, body: body });
        const answer = window.__answers[decodeURIComponent(url.slice('shoji-ipc://localhost/?'.length))];
        if (!answer) throw new TypeError('Load failed');
        return new Response(answer.body, { status: 200, headers: { 'content-type': answer.type, 'Shoji-Response': answer.status } });
    };
    window.webkit = { messageHandlers: { shojiIpc: { postMessage: function (text) {
        const message = JSON.parse(text);
        window.__messages.push(message);
        // Told to, the channel fails each call, so that a page awaiting one goes on.
        if (window.__failMessages) setTimeout(() => window['_' + message.error]('posted on the message channel'));
    } } } };
`;

let browser;
before(async () => { browser = await launchChromium(); });
after(async () => { await browser.close(); });

// A page with `scripts` at document start; `pageErrors` gathers what they throw.
async function page(t, scripts) {
    const tab = await browser.newPage();
    t.after(() => tab.close());
    tab.pageErrors = [];
    tab.on('pageerror', (error) => tab.pageErrors.push(error.message));
    for (const source of scripts) await tab.addInitScript(source);
    await tab.route('https://example.org/**', (route) => route.fulfill({ contentType: 'text/html', body: '<!DOCTYPE html><body></body>' }));
    await tab.goto('https://example.org/index.html');
    return tab;
}

// Every script of the shell, in its order, after the stand-in for the host.
const shellPage = (t) => page(t, [host, ...inOrder]);

test('every script of the shell runs in its order without an error, the media mend among them', async (t) => {
    const tab = await shellPage(t);
    const ran = await tab.evaluate(() => ({ mended: window.__shoji_internal.mediaMended, api: typeof window.shoji.invoke }));
    assert.deepEqual(tab.pageErrors, []);
    assert.deepEqual(ran, { mended: true, api: 'function' });
});

test('a call posts its name, key, continuations and JSON arguments and settles with the answer', async (t) => {
    const tab = await shellPage(t);
    const outcome = await tab.evaluate(async () => {
        window.__answers = {
            greet: { body: '"Hello, Ada!"', type: 'application/json', status: 'ok' },
            'plugin:shell|open': { body: '"Scoped command argument at position 0 was found"', type: 'application/json', status: 'error' },
            raw: { body: 'plain words', type: 'text/plain', status: 'error' },
            bytes: { body: new Uint8Array([1, 2, 255]), type: 'application/octet-stream', status: 'ok' },
        };
        const settle = (promise) => promise.then((ok) => ({ ok }), (error) => ({ error }));
        return {
            greet: await settle(window.shoji.invoke('greet', { name: 'Ada' })),
            open: await settle(window.shoji.shell.open('tel:+49', 'firefox')),
            raw: await settle(window.shoji.invoke('raw')),
            bytes: await settle(window.shoji.invoke('bytes', new Uint8Array([7, 8])).then((buffer) => [buffer instanceof ArrayBuffer, Array.from(new Uint8Array(buffer))])),
            requests: window.__requests,
            probes: window.__probes,
            left: Object.keys(window).filter((name) => /^_\d+$/.test(name)).length,
        };
    });
    assert.equal(outcome.probes, 1, 'the first call asked whether the scheme answers, for every later one');
    assert.deepEqual(outcome.greet, { ok: 'Hello, Ada!' });
    assert.deepEqual(outcome.open, { error: 'Scoped command argument at position 0 was found' });
    assert.deepEqual(outcome.raw, { error: 'plain words' });
    assert.deepEqual(outcome.bytes, { ok: [true, [1, 2, 255]] }, 'a byte answer arrives as an ArrayBuffer');
    assert.equal(outcome.left, 0, 'both continuations of every call are gone');

    const [greet, open, raw, bytes] = outcome.requests;
    assert.equal(greet.url, 'shoji-ipc://localhost/?greet');
    assert.equal(greet.method, 'POST');
    assert.equal(greet.body, '{"name":"Ada"}');
    assert.equal(greet.headers['Content-Type'], 'application/json');
    assert.equal(greet.headers['Shoji-Invoke-Key'], key);
    assert.match(greet.headers['Shoji-Callback'], /^\d+$/);
    assert.match(greet.headers['Shoji-Error'], /^\d+$/);
    assert.notEqual(greet.headers['Shoji-Callback'], greet.headers['Shoji-Error']);
    assert.equal(open.url, 'shoji-ipc://localhost/?plugin%3Ashell%7Copen');
    assert.deepEqual(JSON.parse(open.body), { path: 'tel:+49', with: 'firefox' });
    assert.equal(raw.body, '{}', 'no arguments send an empty object');
    assert.deepEqual(bytes.body, [7, 8]);
    assert.equal(bytes.headers['Content-Type'], 'application/octet-stream');
});

test('when the scheme cannot be reached, the calls go over the message channel', async (t) => {
    const tab = await shellPage(t);
    await tab.evaluate(() => {
        window.__schemeOut = true;
        window.__first = window.shoji.invoke('greet', { name: 'Bob' });
    });
    // The call goes over the channel once the scheme has not answered.
    await tab.waitForFunction(() => window.__messages.length > 0);
    const outcome = await tab.evaluate(async () => {
        const first = window.__first;
        const message = window.__messages[0];
        window['_' + message.callback]('Hello, Bob!');
        const second = window.shoji.invoke('plugin:window|title', new Uint8Array([1, 2]));
        const failed = second.then(() => 'resolved', (error) => error);
        await new Promise((resolve) => { const wait = () => (window.__messages.length > 1 ? resolve() : setTimeout(wait, 10)); wait(); });
        const next = window.__messages[1];
        window['_' + next.error]('Command plugin:window|title not allowed by ACL');
        return {
            first: await first, failed: await failed, messages: window.__messages, requests: window.__requests.length,
            probes: window.__probes, keyLeft: Object.getOwnPropertyNames(window.__shoji_internal).includes('topFrameKey'),
        };
    });
    assert.equal(outcome.first, 'Hello, Bob!');
    assert.equal(outcome.failed, 'Command plugin:window|title not allowed by ACL');
    assert.deepEqual({ requests: outcome.requests, probes: outcome.probes }, { requests: 0, probes: 1 },
        'no call tried the scheme, which was asked once');
    const [first, second] = outcome.messages;
    assert.deepEqual({ cmd: first.cmd, payload: first.payload, invokeKey: first.invokeKey, topFrameKey: first.topFrameKey },
        { cmd: 'greet', payload: '{"name":"Bob"}', invokeKey: key, topFrameKey });
    assert.equal(outcome.keyLeft, false, "the top frame's key is gone from the page before its scripts run");
    assert.equal(typeof first.callback, 'number');
    assert.deepEqual(second.bytes, [1, 2]);
    assert.equal(second.payload, undefined);
    assert.equal(second.cmd, 'plugin%3Awindow%7Ctitle', 'the name is percent-encoded, as in the address');
});

test('a name or a header that the scheme cannot carry rejects the call before anything is sent, on either channel', async (t) => {
    const tab = await shellPage(t);
    const outcome = await tab.evaluate(async () => {
        const settle = (promise) => promise.then((ok) => ({ ok }), (error) => ({ error: error.name }));
        // A refused call is settled before any task runs; one that was sent is still pending then.
        const settledAtOnce = (promise) => Promise.race([settle(promise), new Promise((resolve) => setTimeout(() => resolve('pending'), 0))]);
        const refused = async () => [
            await settledAtOnce(window.shoji.invoke('gr\ud800eet')),
            await settledAtOnce(window.shoji.invoke('greet', {}, { headers: { 'X A': '1' } })),
            await settledAtOnce(window.shoji.invoke('greet', {}, { headers: { 'X-A': '\ud800' } })),
        ];
        const continuations = () => Object.keys(window).filter((name) => /^_\d+$/.test(name)).length;
        window.__answers = { greet: { body: '"Hello"', type: 'application/json', status: 'ok' } };
        const overScheme = await refused();
        const sentBefore = { requests: window.__requests.length, messages: window.__messages.length, continuations: continuations() };
        if (sentBefore.messages) return { overScheme, sentBefore };
        const stillOverScheme = await settle(window.shoji.invoke('greet'));
        // The scheme stops answering: a call fails, and the next one goes over the message channel.
        delete window.__answers.greet;
        window.__schemeOut = true;
        await window.shoji.invoke('greet').catch(() => {});
        window.shoji.invoke('greet');
        await new Promise((resolve) => { const wait = () => (window.__messages.length ? resolve() : setTimeout(wait, 10)); wait(); });
        const overMessages = await refused();
        return { overScheme, sentBefore, stillOverScheme, overMessages, requests: window.__requests.length, messages: window.__messages.length };
    });
    const typeErrors = [{ error: 'URIError' }, { error: 'TypeError' }, { error: 'TypeError' }];
    assert.deepEqual(outcome.overScheme, typeErrors);
    assert.deepEqual(outcome.sentBefore, { requests: 0, messages: 0, continuations: 0 }, 'nothing was sent and no continuation is left');
    assert.deepEqual(outcome.stillOverScheme, { ok: 'Hello' }, 'a refused call does not take the scheme for out of reach');
    assert.deepEqual(outcome.overMessages, typeErrors);
    assert.deepEqual({ requests: outcome.requests, messages: outcome.messages }, { requests: 2, messages: 1 });
});

test('a call whose request fails is not sent again: it fails, and the next call asks again which channel to take', async (t) => {
    const tab = await shellPage(t);
    const outcome = await tab.evaluate(async () => {
        const settle = (promise) => promise.then((ok) => ({ ok }), (error) => ({ error }));
        const greeting = { body: '"Hello"', type: 'application/json', status: 'ok' };
        const sent = () => ({ requests: window.__requests.length, probes: window.__probes, messages: window.__messages.length });
        const steps = [];
        window.__failMessages = true;
        // One after another: an answered call, one whose request fails, and one once the scheme answers again.
        window.__answers.greet = greeting;
        steps.push([await settle(window.shoji.invoke('greet')), sent()]);
        delete window.__answers.greet;
        steps.push([await settle(window.shoji.invoke('greet')), sent()]);
        window.__answers.greet = greeting;
        steps.push([await settle(window.shoji.invoke('greet')), sent()]);
        // Calls made together while the first one's request is on its way all take the scheme.
        delete window.__answers.greet;
        const together = await Promise.all([settle(window.shoji.invoke('greet')), settle(window.shoji.invoke('greet'))]);
        steps.push([together, sent()]);
        return { steps, left: Object.keys(window).filter((name) => /^_\d+$/.test(name)).length };
    });
    const failed = { error: 'the command call got no answer: TypeError: Load failed' };
    assert.deepEqual(outcome.steps, [
        [{ ok: 'Hello' }, { requests: 1, probes: 1, messages: 0 }],
        [failed, { requests: 2, probes: 1, messages: 0 }],
        [{ ok: 'Hello' }, { requests: 3, probes: 2, messages: 0 }],
        [[failed, failed], { requests: 5, probes: 2, messages: 0 }],
    ]);
    assert.equal(outcome.left, 0, 'both continuations of every call are gone');
});

test('the page API names the app and window commands; the link plugin attaches its own', async (t) => {
    const tab = await shellPage(t);
    const sent = await tab.evaluate(async () => {
        window.__answers = new Proxy({}, { get: () => ({ body: 'null', type: 'application/json', status: 'ok' }) });
        const shoji = window.shoji;
        await shoji.app.getName();
        await shoji.app.getShojiVersion();
        const current = shoji.window.getCurrentWindow();
        await current.title();
        await current.innerSize();
        await current.toggleMaximize();
        return {
            sent: window.__requests.map((request) => [decodeURIComponent(request.url.slice('shoji-ipc://localhost/?'.length)), request.body]),
            label: current.label,
            frozen: Object.getOwnPropertyDescriptor(window, 'shoji').writable,
            shell: Object.keys(shoji.shell).sort(),
        };
    });
    assert.deepEqual(sent.sent, [
        ['plugin:app|name', '{}'],
        ['plugin:app|shoji_version', '{}'],
        ['plugin:window|title', '{"label":"main"}'],
        ['plugin:window|inner_size', '{"label":"main"}'],
        ['plugin:window|internal_toggle_maximize', '{"label":"main"}'],
    ]);
    assert.equal(sent.label, 'main');
    assert.equal(sent.frozen, false);
    assert.deepEqual(sent.shell, ['Child', 'Command', 'open']);
});

test("the link plugin's page API alone defines nothing", async (t) => {
    const tab = await page(t, [linkPluginApi]);
    assert.equal(await tab.evaluate(() => typeof window.shoji), 'undefined');
});
