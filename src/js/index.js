// Title screen: a click on the title picture plays the start sound and opens the
// first stage.
$(function () {
    var _title = $("#title");
    var _canvas = $("canvas")[0];
    var _context;
    var _audio = [];

    if (!_canvas || !_canvas.getContext) {
        return;
    }
    _context = _canvas.getContext("2d");

    _title[0].addEventListener("click", function () {
        _title.hide();
        title();
    }, false);

    function title() {
        _audio = $("audio");
        // Reloading every sound restarts its source selection before the start sound plays.
        for (var i = 0; i < _audio.length; i++) {
            _audio[i].load();
        }
        playAudio(3);
        location.href = "stage1.html";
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
});
