// The link plugin's hook in Chromium: which clicks become "plugin:shell|open" and
// which the page follows as usual. The page-side command function only records.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchChromium } from './lib/chromium.mjs';
import { shellScript } from './lib/page_scripts.mjs';

// Wrapped as the shell adds each plugin's page script.
const wrappedHook = await shellScript('link_hook.js');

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
    <a id="prevented" href="https://example.com/prevented" target="_blank" onclick="event.preventDefault()">prevented by the page</a>
    <a href="https://example.com/outer" target="_blank"><svg width="100" height="20"><a href="https://example.com/svg" target="_blank"><text id="svg" y="15">svg</text></a></svg></a>
    <img id="mapped" usemap="#map" width="100" height="40" src="data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' width='100' height='40'/%3E">
    <map name="map"><area href="https://example.com/area" target="_blank" shape="rect" coords="0,0,100,20"><area href="https://example.com/area-self" shape="rect" coords="0,20,100,40"></map>
    <div id="host"></div>
    <p id="plain">not a link</p>
    <script>
        document.getElementById('host').attachShadow({ mode: 'open' }).innerHTML =
            '<a id="shadowed" href="https://example.com/shadowed" target="_blank"><span id="deep-shadowed">shadowed</span></a>';
    </script>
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

// `where` is a selector, which reaches into open shadow trees, or a selector and a
// point on that element.
async function click(page, where) {
    const [selector, position] = Array.isArray(where) ? where : [where];
    await page.evaluate(() => { window.__calls = []; window.__prevented = undefined; });
    await page.click(selector, { position });
    return page.evaluate(() => ({ calls: window.__calls, prevented: window.__prevented }));
}

const taken = (path) => ({ calls: [{ cmd: 'plugin:shell|open', args: { path } }], prevented: true });
const leftAlone = { calls: [], prevented: false };

test('clicks on new-window links with web, mail and telephone addresses are sent to the opener', async (t) => {
    const page = await pageWithHook(t);
    const cases = [
        ['#deep', 'https://example.com/a?b=1#c'],
        ['#http', 'http://example.com/'],
        ['#mail', 'mailto:ada@example.com'],
        ['#tel', 'tel:+4912345'],
        ['#relative', 'https://example.org/dir/page.html'], // the whole resolved address
        ['#capital', 'https://example.com/'],
        ['#deep-shadowed', 'https://example.com/shadowed'],
        [['#mapped', { x: 50, y: 10 }], 'https://example.com/area'],
        // The page's own preventDefault does not keep the link from the opener.
        ['#prevented', 'https://example.com/prevented'],
    ];
    for (const [where, path] of cases)
        assert.deepEqual(await click(page, where), taken(path), JSON.stringify(where));
});

test('other targets, other schemes, anchors without an address and SVG links are left to the page', async (t) => {
    const page = await pageWithHook(t);
    const cases = ['#self', '#none', '#ftp', '#script', '#nohref', '#plain', '#svg', ['#mapped', { x: 50, y: 30 }]];
    for (const where of cases)
        assert.deepEqual(await click(page, where), leftAlone, JSON.stringify(where));
});

test('in nested links only the innermost counts', async (t) => {
    const page = await pageWithHook(t);
    // The parser does not nest anchors; the document can.
    await page.evaluate(() => {
        const nest = (outerHref, outerTarget, innerHref, innerTarget, id) => {
            const outer = Object.assign(document.createElement('a'), { href: outerHref, target: outerTarget });
            const inner = Object.assign(document.createElement('a'), { target: innerTarget, id, textContent: id });
            if (innerHref) inner.href = innerHref;
            outer.appendChild(inner);
            document.body.appendChild(outer);
        };
        nest('https://outer.example/', '_blank', 'https://inner.example/', '_self', 'innerSelf');
        nest('https://outer.example/', '_self', 'https://inner.example/', '_blank', 'innerBlank');
        nest('https://outer.example/', '_blank', null, '_self', 'innerWithoutAddress');
    });
    assert.deepEqual(await click(page, '#innerSelf'), leftAlone);
    assert.deepEqual(await click(page, '#innerBlank'), taken('https://inner.example/'));
    // An anchor without an address is no link: the engine follows the one around it.
    assert.deepEqual(await click(page, '#innerWithoutAddress'), taken('https://outer.example/'));
});

test('a hook that runs after the document is parsed installs at once', async (t) => {
    const page = await pageWithHook(t, { atDocumentStart: false });
    assert.deepEqual(await click(page, '#deep'), taken('https://example.com/a?b=1#c'));
});
