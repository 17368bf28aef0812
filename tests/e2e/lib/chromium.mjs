// Debian's Chromium, headless, through playwright-core: the binary that configure
// found, named by TOLVAN_CHROMIUM (CTest and tests/bench/run set it). Playwright gives
// each launch a fresh temporary profile folder.
import { chromium } from 'playwright-core';

export function launchChromium() {
    const executablePath = process.env.TOLVAN_CHROMIUM;
    if (!executablePath) {
        throw new Error('TOLVAN_CHROMIUM names no Chromium binary: run the browser tests through ctest');
    }
    return chromium.launch({
        executablePath,
        args: [
            '--no-sandbox',
            '--disable-gpu',
            '--autoplay-policy=no-user-gesture-required',
            '--disable-background-networking',
            '--disable-component-update',
            '--no-first-run',
            '--disable-sync',
        ],
    });
}
