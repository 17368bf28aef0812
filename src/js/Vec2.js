// A canvas position; coordinates are kept exactly as given.
function Vec2(x, y) {
    this.x = x;
    this.y = y;
}

Vec2.prototype.getPos = function () {
    return new Vec2(this.x, this.y);
};
