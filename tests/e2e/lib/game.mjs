// A game page under test: the page clock paused and stepped on command, what is done
// with the sounds and drawn on the canvas recorded, pointer input by real events.

// The sounds in the order every page holds them, each named by its files.
export const SOUNDS = ['Right', 'Mistake', 'Win', 'GameStart', 'GameOver'];

// A sound played as the game plays every sound: rewound to its start, then played.
export const playFromStart = (sound) => [{ call: 'seek', sound, to: 0 }, { call: 'play', sound }];

// What the title page's click and a stage's start do with the sounds: load every one
// again, then play the start sound.
export const SOUNDS_AT_START = [...SOUNDS.map((sound) => ({ call: 'load', sound })), ...playFromStart('GameStart')];

// Runs in every document before its own scripts.
function instrument() {
    // Each load(), play() and setting of currentTime (a seek) of an audio element, as
    // {page, call, sound} with `to` for a seek, the sound named by its first source's
    // file. Kept in session storage so that it outlives a navigation.
    const record = (element, call, extra) => {
        const source = element.querySelector('source');
        const sound = source && new URL(source.src).pathname.split('/').pop().replace(/\.\w+$/, '');
        const log = JSON.parse(sessionStorage.getItem('tolvan-media') || '[]');
        log.push({ page: location.pathname, call, sound, ...extra });
        sessionStorage.setItem('tolvan-media', JSON.stringify(log));
    };
    const media = HTMLMediaElement.prototype;
    for (const call of ['load', 'play']) {
        const method = media[call];
        media[call] = function (...args) {
            record(this, call);
            return method.apply(this, args);
        };
    }
    const currentTime = Object.getOwnPropertyDescriptor(media, 'currentTime');
    Object.defineProperty(media, 'currentTime', {
        ...currentTime,
        set(to) {
            record(this, 'seek', { to });
            currentTime.set.call(this, to);
        },
    });

    // Every picture drawn and every rectangle filled on the page's canvas, in order,
    // with the place and fill asked for.
    window.__drawn = [];
    const canvas = CanvasRenderingContext2D.prototype;
    const drawImage = canvas.drawImage;
    canvas.drawImage = function (image, x, y, ...rest) {
        if (this.canvas.isConnected) {
            window.__drawn.push({ op: 'image', src: new URL(image.src).pathname, x, y });
        }
        return drawImage.call(this, image, x, y, ...rest);
    };
    const fillRect = canvas.fillRect;
    canvas.fillRect = function (x, y, width, height) {
        if (this.canvas.isConnected) {
            window.__drawn.push({ op: 'fill', style: this.fillStyle, x, y, width, height });
        }
        return fillRect.call(this, x, y, width, height);
    };
    // Whether each context menu that reached the window had its default prevented.
    window.__contextMenus = [];
    window.addEventListener('contextmenu', (event) => window.__contextMenus.push(event.defaultPrevented));

    // Each load listener the page adds to a picture, and whether it has run: whatever
    // the page does on a picture's arrival it has done once its listeners have run.
    // (Such a listener cannot be removed again; the game never removes one.)
    window.__pictureListeners = [];
    const addEventListener = EventTarget.prototype.addEventListener;
    EventTarget.prototype.addEventListener = function (type, listener, ...rest) {
        if (type !== 'load' || !(this instanceof HTMLImageElement) || typeof listener !== 'function') {
            return addEventListener.call(this, type, listener, ...rest);
        }
        const entry = { image: this, ran: false };
        window.__pictureListeners.push(entry);
        return addEventListener.call(this, type, function (...args) {
            try {
                return listener.apply(this, args);
            } finally {
                entry.ran = true;
            }
        }, ...rest);
    };
}

export const VIEWPORT = { width: 1700, height: 810 };

// Opens `path` with the clock paused; `routes` maps URL globs to route handlers;
// `waitUntil` as for page.goto (a page whose pictures are held back never loads).
export async function openGame(browser, origin, path, { routes = {}, waitUntil = 'load' } = {}) {
    const context = await browser.newContext({ viewport: VIEWPORT });
    await context.clock.install({ time: 0 });
    await context.clock.pauseAt(1000);
    await context.addInitScript(instrument);
    const page = await context.newPage();
    for (const [glob, handler] of Object.entries(routes)) {
        await page.route(glob, handler);
    }
    await page.goto(origin + '/' + path, { waitUntil });
    return new Game(context, page);
}

const isBackground = (entry) => entry.op === 'image' && entry.src.endsWith('/BedRoom.jpg');
const pictureName = (src) => src.split('/').pop().replace(/\.\w+$/, '');

// One redraw of a stage: its calls in order, and the pieces and marks by picture name.
function frameOf(calls) {
    const frame = { calls, pieces: {}, marks: [] };
    for (const { op, src, x, y } of calls) {
        const name = op === 'image' && pictureName(src);
        if (name === 'White' || name === 'Yellow') {
            frame.marks.push({ name, x, y });
        } else if (name && name !== 'BedRoom') {
            frame.pieces[name] = { x, y };
        }
    }
    return frame;
}

export class Game {
    constructor(context, page) {
        this.context = context;
        this.page = page;
    }

    close() {
        return this.context.close();
    }

    path() {
        return new URL(this.page.url()).pathname;
    }

    runFor(ms) {
        return this.page.clock.runFor(ms);
    }

    // Waits for the first redraw of a stage: play has started.
    async waitForPlay() {
        await this.page.waitForFunction(() => window.__drawn.some((d) => d.op === 'image' && d.src.endsWith('/BedRoom.jpg')));
        return this.lastFrame();
    }

    // Waits until the page has handled the arrival of each picture named `name`
    // (a file name, "Man.png"), or of every picture it listens to when no name is given.
    waitForPicturesHandled(name) {
        return this.page.waitForFunction((name) => {
            const listeners = window.__pictureListeners
                .filter(({ image }) => name === undefined || new URL(image.src).pathname.endsWith('/' + name));
            return listeners.length > 0 && listeners.every((listener) => listener.ran);
        }, name);
    }

    // The redraws since the page loaded, oldest first; drawing before the first
    // background (the pieces' measuring) is left out.
    async frames() {
        const drawn = await this.page.evaluate(() => window.__drawn);
        const frames = [];
        for (const entry of drawn) {
            if (isBackground(entry)) {
                frames.push([]);
            }
            if (frames.length > 0) {
                frames[frames.length - 1].push(entry);
            }
        }
        return frames.map(frameOf);
    }

    async lastFrame() {
        const frames = await this.frames();
        return frames[frames.length - 1];
    }

    // Every load(), seek and play() of a sound in this tab so far, as {page, call, sound}
    // with `to` for a seek.
    mediaCalls() {
        return this.page.evaluate(() => JSON.parse(sessionStorage.getItem('tolvan-media') || '[]'));
    }

    // The media calls of `page`, without the page.
    async mediaCallsOn(page) {
        const calls = await this.mediaCalls();
        return calls.filter((entry) => entry.page === page).map(({ page, ...call }) => call);
    }

    // Every sound played in this tab so far, as {page, sound}.
    async sounds() {
        const calls = await this.mediaCalls();
        return calls.filter((entry) => entry.call === 'play').map(({ page, sound }) => ({ page, sound }));
    }

    async soundNames() {
        return (await this.sounds()).map((entry) => entry.sound);
    }

    waitForSound(name) {
        return this.page.waitForFunction((name) => JSON.parse(sessionStorage.getItem('tolvan-media') || '[]')
            .some((entry) => entry.call === 'play' && entry.sound === name), name);
    }

    // Whether each context menu so far, in order, had its default prevented.
    contextMenus() {
        return this.page.evaluate(() => window.__contextMenus);
    }

    shown(id) {
        return this.page.evaluate((id) => getComputedStyle(document.getElementById(id)).display !== 'none', id);
    }

    async drag(from, to, { button = 'left' } = {}) {
        const mouse = this.page.mouse;
        await mouse.move(from.x, from.y);
        await mouse.down({ button });
        await mouse.move(to.x, to.y);
        await mouse.up({ button });
    }

    // A press and a release with no move between.
    async click(at) {
        const mouse = this.page.mouse;
        await mouse.move(at.x, at.y);
        await mouse.down();
        await mouse.up();
    }

    // The canvas's pixels in the rectangle, as rows of [r, g, b, a].
    canvasPixels(x, y, width, height) {
        return this.page.evaluate(({ x, y, width, height }) => {
            const data = document.querySelector('canvas').getContext('2d').getImageData(x, y, width, height).data;
            const rows = [];
            for (let row = 0; row < height; row++) {
                const pixels = [];
                for (let column = 0; column < width; column++) {
                    const at = (row * width + column) * 4;
                    pixels.push([data[at], data[at + 1], data[at + 2], data[at + 3]]);
                }
                rows.push(pixels);
            }
            return rows;
        }, { x, y, width, height });
    }

    // Rows of the time bar (x 20 to 29, y 380 to 779) that are wholly white or red.
    async timeBar() {
        const rows = await this.canvasPixels(20, 380, 10, 400);
        const all = (row, [r, g, b]) => row.every((p) => p[0] === r && p[1] === g && p[2] === b && p[3] === 255);
        return {
            white: rows.filter((row) => all(row, [255, 255, 255])).length,
            red: rows.filter((row) => all(row, [255, 0, 0])).length,
        };
    }

    // The progress marks from the lowest up, each "White" or "Yellow" as the canvas
    // shows it, compared with the page's own mark pictures.
    marks() {
        return this.page.evaluate(() => {
            const canvas = document.querySelector('canvas').getContext('2d');
            const scratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
            const faceOf = (image) => {
                scratch.clearRect(0, 0, 25, 25);
                scratch.drawImage(image, 0, 0);
                return Array.from(scratch.getImageData(6, 6, 13, 13).data).join();
            };
            const [white, yellow] = Array.from(document.querySelectorAll('img.white'), faceOf);
            const count = document.querySelectorAll('img.game').length - 1;
            const marks = [];
            for (let i = 0; i < count; i++) {
                const face = Array.from(canvas.getImageData(1663 + 6, 780 - 35 * i + 6, 13, 13).data).join();
                marks.push(face === white ? 'White' : face === yellow ? 'Yellow' : 'neither');
            }
            return marks;
        });
    }

    // A whole canvas point well inside the opaque part of piece `name` placed at
    // `places[name]`, where no piece drawn above it is opaque.
    pointOn(name, places) {
        return this.page.evaluate(({ name, places }) => {
            const scratch = document.createElement('canvas').getContext('2d', { willReadFrequently: true });
            const pieces = Array.from(document.querySelectorAll('img.game')).slice(0, -1).map((image) => {
                scratch.canvas.width = image.naturalWidth;
                scratch.canvas.height = image.naturalHeight;
                scratch.drawImage(image, 0, 0);
                const { data, width, height } = scratch.getImageData(0, 0, image.naturalWidth, image.naturalHeight);
                const pieceName = image.src.split('/').pop().replace(/\.\w+$/, '');
                return { name: pieceName, data, width, height, place: places[pieceName] };
            });
            const alpha = (piece, x, y) => {
                const dx = Math.floor(x - piece.place.x);
                const dy = Math.floor(y - piece.place.y);
                if (dx < 0 || dy < 0 || dx >= piece.width || dy >= piece.height) {
                    return 0;
                }
                return piece.data[(dy * piece.width + dx) * 4 + 3];
            };
            const index = pieces.findIndex((piece) => piece.name === name);
            const target = pieces[index];
            const above = pieces.slice(index + 1);
            const fits = (x, y) => {
                for (let ny = -2; ny <= 2; ny++) {
                    for (let nx = -2; nx <= 2; nx++) {
                        if (alpha(target, x + nx, y + ny) !== 255) {
                            return false;
                        }
                    }
                }
                return above.every((piece) => alpha(piece, x, y) <= 16);
            };
            const cx = Math.round(target.place.x + target.width / 2);
            const cy = Math.round(target.place.y + target.height / 2);
            for (let r = 0; r < Math.max(target.width, target.height); r++) {
                for (let y = cy - r; y <= cy + r; y++) {
                    for (let x = cx - r; x <= cx + r; x++) {
                        if (Math.max(Math.abs(x - cx), Math.abs(y - cy)) === r && fits(x, y)) {
                            return { x, y };
                        }
                    }
                }
            }
            throw new Error(`no opaque point on ${name}`);
        }, { name, places });
    }
}
