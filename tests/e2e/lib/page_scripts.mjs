// The shell's page scripts as the shell fills them in, from the folder the build's
// page-scripts tool writes, named by TOLVAN_PAGE_SCRIPTS (CTest sets it).
import { readFile } from 'node:fs/promises';
import path from 'node:path';

const folder = process.env.TOLVAN_PAGE_SCRIPTS;
if (!folder) {
    throw new Error('TOLVAN_PAGE_SCRIPTS names no folder of page scripts: run the browser tests through ctest');
}

// One script by its file name (say "link_hook.js").
export const shellScript = (file) => readFile(path.join(folder, file), 'utf8');

// The keys the scripts were filled in with, and every script in the order a page of
// the window "main" gets them.
const list = JSON.parse(await shellScript('page_scripts.json'));
export const invokeKey = list.invoke_key;
export const topFrameKey = list.top_frame_key;
export const inOrder = await Promise.all(list.in_order.map(shellScript));
