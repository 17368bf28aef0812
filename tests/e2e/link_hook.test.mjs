// The link plugin's hook in Chromium: which clicks become "plugin:shell|open" and
// which the page follows as usual. The page-side command function only records.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { launchChromium } from './lib/chromium.mjs';

const hookSource = await readFile(new URL('../../shell/js/link_hook.js', import.meta.url), 'utf8');
// The shell adds each plugin's page script wrapped like this.
const wrappedHook = '(function () { ' + hookSource + ' })();';

const recorder = `
    window.__calls = [];
    window.__shoji_internal = { invoke: function (cmd, args) { window.__calls.push({ cmd: cmd, args: args }); return Promise.resolve(null); } };
    // Last in line: note whether the hook took the click over, then keep the page where it is.
    window.addEventListener('click', function (event) {
        window.__prevented = event.defaultPrevented;
        event.preventDefault();
    });
`;

const fixture = `<!DOCTYPE html><html><head></head><body>
    <a id="https" href="https://example.com/a?b=1#c" target="_blank"><span><b id="deep">deep</b></span></a>
    <a id="http" href="http://example.com/" target="_blank">http</a>
    <a id="mail" href="mailto:ada@example.com" target="_blank">mail</a>
    <a id="tel" href="tel:+4912345" target="_blank">tel</a>
    <a id="relative" href="page.html" target="_blank">relative</a>
    <a id="self" href="https://example.com/" target="_self">self</a>
    <a id="none" href="https://example.com/">no target</a>
    <a id="capital" href="https://example.com/" target="_BLANK">capital target</a>
    <a id="ftp" href="ftp://example.com/" target="_blank">ftp</a>
    <a id="script" href="javascript:void(0)" target="_blank">script</a>
    <a id="nohref" target="_blank">no address</a>
    <p id="plain">not a link</p>
</body></html>`;

let browser;
before(async () => { browser = await launchChromium(); });
after(async () => { await browser.close(); });

async function pageWithHook(t, { atDocumentStart = true } = {}) {
    const page = await browser.newPage();
    t.after(() => page.close());
    await page.addInitScript(recorder);
    if (atDocumentStart) await page.addInitScript(wrappedHook);
    // Served from a web address of its own: init scripts run in navigated documents.
    await page.route('https://example.org/**', (route) => route.fulfill({ contentType: 'text/html', body: fixture }));
    await page.goto('https://example.org/dir/index.html');
    if (!atDocumentStart) await page.evaluate(wrappedHook);
    return page;
}

async function click(page, selector) {
    await page.evaluate(() => { window.__calls = []; window.__prevented = undefined; });
    await page.click(selector);
    return page.evaluate(() => ({ calls: window.__calls, prevented: window.__prevented }));
}

const taken = (path) => ({ calls: [{ cmd: 'plugin:shell|open', args: { path } }], prevented: true });
const leftAlone = { calls: [], prevented: false };

test('clicks on new-window links with web, mail and telephone addresses are sent to the opener', async (t) => {
    const page = await pageWithHook(t);
    assert.deepEqual(await click(page, '#deep'), taken('https://example.com/a?b=1#c'));
    assert.deepEqual(await click(page, '#http'), taken('http://example.com/'));
    assert.deepEqual(await click(page, '#mail'), taken('mailto:ada@example.com'));
    assert.deepEqual(await click(page, '#tel'), taken('tel:+4912345'));
    assert.deepEqual(await click(page, '#relative'), taken('https://example.org/dir/page.html'), 'the whole resolved address');
});

test('other targets, other schemes and anchors without an address are left to the page', async (t) => {
    const page = await pageWithHook(t);
    for (const selector of ['#self', '#none', '#capital', '#ftp', '#script', '#nohref', '#plain'])
        assert.deepEqual(await click(page, selector), leftAlone, selector);
});

test('in nested anchors only the innermost counts', async (t) => {
    const page = await pageWithHook(t);
    // The parser does not nest anchors; the document can.
    await page.evaluate(() => {
        const nest = (outerHref, outerTarget, innerHref, innerTarget, id) => {
            const outer = Object.assign(document.createElement('a'), { href: outerHref, target: outerTarget });
            const inner = Object.assign(document.createElement('a'), { href: innerHref, target: innerTarget, id, textContent: id });
            outer.appendChild(inner);
            document.body.appendChild(outer);
        };
        nest('https://outer.example/', '_blank', 'https://inner.example/', '_self', 'innerSelf');
        nest('https://outer.example/', '_self', 'https://inner.example/', '_blank', 'innerBlank');
    });
    assert.deepEqual(await click(page, '#innerSelf'), leftAlone);
    assert.deepEqual(await click(page, '#innerBlank'), taken('https://inner.example/'));
});

test('a hook that runs after the document is parsed installs at once', async (t) => {
    const page = await pageWithHook(t, { atDocumentStart: false });
    assert.deepEqual(await click(page, '#deep'), taken('https://example.com/a?b=1#c'));
});
