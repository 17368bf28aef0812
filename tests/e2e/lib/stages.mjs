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

// The pointer move that carries a piece grabbed at `grab`, standing at `from`, to `to`.
export function carry(grab, from, to) {
    return { x: grab.x + to.x - from.x, y: grab.y + to.y - from.y };
}
