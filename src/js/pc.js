// One stage: waits for its pictures, then lets the player drag the misplaced piece
// home against the time limit. The stage page supplies _stage, _origin and _mistake.
$(function () {
    var _canvas;
    var _context;
    var _next = $("#next");
    var _tryAgain = $("#tryAgain");
    var _audio = [];
    var _loaded = 0;
    var _gameLength = 0;
    var _pos = [];
    var _input = [];
    var _current = -2;
    var _delta = new Vec2(0, 0);
    var _sum = 0;
    var _blink = true;
    var _timer = null;
    var _erase = -1;
    var TIME_LIMIT = 60.0;
    var _timeLimit = 0.0;
    var _limitTimer = null;

    _canvas = $("canvas")[0];
    if (!_canvas || !_canvas.getContext) {
        return;
    }
    _context = _canvas.getContext("2d");
    title();

    function title() {
        _audio = $("audio");
        for (var i = 0; i < _audio.length; i++) {
            _audio[i].load();
        }
        playAudio(3);
        $("body").on("contextmenu", function (event) {
            event.preventDefault();
        });
        readImages();
    }

    // Waits for both progress marks; copies of the pictures report their loads.
    function readImages() {
        $("img.white").each(function () {
            var image = new Image();
            image.src = this.src;
            $(image).on("load", function () {
                _loaded++;
                if (_loaded == 2) {
                    completeWhite();
                }
            });
        });
    }

    // Places the pieces at their starting places and keeps each piece's pixels for
    // the hit test; play starts once every stage picture has loaded, in any order.
    function completeWhite() {
        var pictures = $("img.game");
        _gameLength = pictures.length - 1;
        for (var i = 0; i < _gameLength; i++) {
            _pos.push(_mistake[i].getPos());
        }
        _loaded = 0;
        pictures.each(function (index) {
            var image = new Image();
            image.src = this.src;
            $(image).on("load", function () {
                var w = image.width;
                var h = image.height;
                if (index < _gameLength) {
                    // Measured on the blank canvas before play, and wiped again.
                    _context.clearRect(0, 0, w, h);
                    _context.drawImage(image, 0, 0);
                    _input[index] = _context.getImageData(0, 0, w, h);
                    _context.clearRect(0, 0, w, h);
                }
                _loaded++;
                if (_loaded == _gameLength + 1) {
                    complete();
                }
            });
        });
    }

    function complete() {
        draw();
        _canvas.addEventListener("mousedown", onMouseDown, false);
        _canvas.addEventListener("mousemove", onMouseMove, false);
        _canvas.addEventListener("mouseup", onMouseUp, false);
        _next[0].addEventListener("click", function () {
            if (_stage < 2) {
                location.href = "stage" + (_stage + 1) + ".html";
            } else {
                location.href = "index.html";
            }
        }, false);
        _tryAgain[0].addEventListener("click", function () {
            location.reload();
        }, false);
        _current = -2;
        _limitTimer = setInterval(function () {
            _timeLimit += 1;
            if (_timeLimit >= TIME_LIMIT) {
                playAudio(4);
                clearInterval(_limitTimer);
                _tryAgain.show();
            }
            draw();
        }, 1000);
    }

    // Plays sound `mp3` from its start; when the rewind or the start throws, plays it
    // from wherever it stands.
    function playAudio(mp3) {
        try {
            _audio[mp3].currentTime = 0;
            _audio[mp3].play();
        } catch (e) {
            _audio[mp3].play();
        }
    }

    // The event's position on the canvas in whole pixels, cut toward zero.
    function getPos(event) {
        var offset = $(event.target).offset();
        return new Vec2(Math.trunc(event.pageX - offset.left), Math.trunc(event.pageY - offset.top));
    }

    // The topmost piece whose picture is opaque (alpha above 16) at canvas point
    // (x, y), or -1; sets _delta to the grabbed point's offset in that piece.
    function hitTest(x, y) {
        var index = -1;
        $("img.game").each(function (i) {
            if (i >= _gameLength) {
                return;
            }
            var p = _pos[i];
            if (!(p.x < x && x < p.x + this.width && p.y < y && y < p.y + this.height)) {
                return;
            }
            var dx = x - p.x;
            var dy = y - p.y;
            // A slide can leave a piece at a fractional place: read the pixel that
            // holds the point, so that such a piece can still be picked.
            var alpha = _input[i].data[(Math.floor(dy) * _input[i].width + Math.floor(dx)) * 4 + 3];
            if (alpha > 16) {
                _delta = new Vec2(dx, dy);
                index = i;
            }
        });
        return index;
    }

    function onMouseDown(event) {
        var pos = getPos(event);
        _current = hitTest(pos.x, pos.y);
    }

    // Works with or without a button pressed: a release off the canvas leaves the
    // piece held until the next press.
    function onMouseMove(event) {
        if (_current < 0) {
            return;
        }
        var pos = getPos(event);
        _pos[_current] = new Vec2(pos.x - _delta.x, pos.y - _delta.y);
        draw();
    }

    // Judges the piece where the last move left it: less than 50 pixels from its
    // true place on both axes slides it home, blinking, within one second.
    function onMouseUp(event) {
        if (_current < 0) {
            return;
        }
        var p = _pos[_current];
        var o = _origin[_current];
        if (Math.abs(p.x - o.x) < 50 && Math.abs(p.y - o.y) < 50) {
            draw();
            playAudio(0);
            // One slide at a time: a new drop leaves the previous piece where it stands.
            if (_timer) {
                clearInterval(_timer);
            }
            _erase = _current;
            _timer = setInterval(function () {
                _blink = !_blink;
                _pos[_erase].x += 0.2 * (_origin[_erase].x - _pos[_erase].x);
                _pos[_erase].y += 0.2 * (_origin[_erase].y - _pos[_erase].y);
                draw(_erase, _blink);
            }, 50);
            // The finish acts on the slide of the moment it runs, not that of its drop.
            setTimeout(function () {
                clearInterval(_timer);
                _pos[_erase] = _origin[_erase].getPos();
                draw();
                if (_sum >= _gameLength) {
                    clearInterval(_limitTimer);
                    playAudio(2);
                    _next.show();
                }
            }, 1000);
        } else {
            playAudio(1);
        }
        _current = -1;
    }

    // Paints the whole stage afresh; piece `num` is left out when `blink` is false.
    function draw(num, blink) {
        if (num === undefined) {
            num = -1;
        }
        if (blink === undefined) {
            blink = true;
        }
        var pictures = $("img.game");
        var marks = $("img.white");
        _sum = checkAll();
        _context.drawImage(pictures[_gameLength], 50, 0);
        for (var i = 0; i < _gameLength; i++) {
            if (i != num || blink) {
                _context.drawImage(pictures[i], _pos[i].x, _pos[i].y);
            }
        }
        _context.fillStyle = "rgb(0,0,0)";
        _context.fillRect(0, 0, 50, 800);
        _context.fillRect(1650, 0, 50, 800);
        var f = _timeLimit / TIME_LIMIT;
        _context.fillStyle = "rgb(255,255,255)";
        _context.fillRect(20, 380, 10, 400 * f);
        _context.fillStyle = "rgb(255,0,0)";
        _context.fillRect(20, 380 + 400 * f, 10, 400 - 400 * f);
        // The lowest _sum marks are lit; the marks count pieces home, not which ones.
        for (i = 0; i < _gameLength; i++) {
            _context.drawImage(i < _sum ? marks[1] : marks[0], 1663, 780 - 35 * i);
        }
    }

    // The number of pieces standing exactly at their true places.
    function checkAll() {
        var count = 0;
        for (var i = 0; i < _gameLength; i++) {
            if (_pos[i].x == _origin[i].x && _pos[i].y == _origin[i].y) {
                count++;
            }
        }
        return count;
    }
});
