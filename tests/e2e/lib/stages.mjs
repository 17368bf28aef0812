// Each stage's picture folder, and where its pieces start and where they belong, as
// the stage pages give them.
export const STAGES = {
    'stage1.html': {
        folder: '/images/Kestrin/',
        start: { Man: { x: 450, y: 330 }, Futon: { x: 650, y: 190 } },
        home: { Man: { x: 550, y: 80 }, Futon: { x: 650, y: 190 } },
    },
    'stage2.html': {
        folder: '/images/KestrinReal/',
        start: { Man: { x: 520, y: 230 }, Futon: { x: 720, y: 240 } },
        home: { Man: { x: 600, y: 70 }, Futon: { x: 720, y: 240 } },
    },
};

// What a stage's first redraw paints, in order: the background, the pieces at their
// starting places, the side bars, the time bar all red, the lowest mark lit.
export function firstRedraw(page) {
    const { folder, start } = STAGES[page];
    const fill = (style, x, y, width, height) => ({ op: 'fill', style, x, y, width, height });
    return [
        { op: 'image', src: folder + 'BedRoom.jpg', x: 50, y: 0 },
        { op: 'image', src: folder + 'Man.png', ...start.Man },
        { op: 'image', src: folder + 'Futon.png', ...start.Futon },
        fill('#000000', 0, 0, 50, 800),
        fill('#000000', 1650, 0, 50, 800),
        fill('#ffffff', 20, 380, 10, 0),
        fill('#ff0000', 20, 380, 10, 400),
        { op: 'image', src: '/images/Yellow.png', x: 1663, y: 780 },
        { op: 'image', src: '/images/White.png', x: 1663, y: 745 },
    ];
}

// The pointer move that carries a piece grabbed at `grab`, standing at `from`, to `to`.
export function carry(grab, from, to) {
    return { x: grab.x + to.x - from.x, y: grab.y + to.y - from.y };
}
