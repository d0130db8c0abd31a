// The page's side of the browser front end (browser_front_end.cpp): what the
// program calls to draw, wait and sound. The page (index.html) gives it the
// canvas as Module.canvas and Web Audio through Module.speaker.
mergeInto(LibraryManager.library, {
  morv_page_present: function (rgba) {
    var canvas = Module['canvas'];
    var context = canvas.getContext('2d');
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, canvas.width * canvas.height * 4);
    context.putImageData(new ImageData(pixels, canvas.width, canvas.height), 0, 0);
  },

  morv_page_graphics_left: function () {
    var canvas = Module['canvas'];
    Module['lastGraphicsScreen'] =
        canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    if (Module['onGraphicsLeft']) Module['onGraphicsLeft']();
  },

  // A wait ends with a timer, or sooner through Module.wakeOnInput when a key
  // or a pointer event comes. A wait of 0 posts a message instead of a timer:
  // timers that follow one another are held back to 4 ms apart.
  morv_page_wait: function (ms) {
    return Asyncify.handleSleep(function (wakeUp) {
      var done = false;
      var timer = null;
      var finish = function () {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        Module['wakeOnInput'] = null;
        wakeUp();
      };
      Module['wakeOnInput'] = finish;
      if (ms > 0) {
        timer = setTimeout(finish, ms);
      } else {
        var channel = new MessageChannel();
        channel.port1.onmessage = finish;
        channel.port2.postMessage(0);
      }
    });
  },

  morv_page_fetch_file: function (name) {
    var fileName = UTF8ToString(name);
    return Asyncify.handleSleep(function (wakeUp) {
      Module['fetchFile'](fileName, function () { wakeUp(); });
    });
  },

  morv_page_sound: function (hz) {
    Module['speaker'].tone(hz);
  },

  morv_page_title: function (title) {
    document.title = UTF8ToString(title);
  },

  morv_page_mute: function (muted) {
    Module['speaker'].setMuted(muted !== 0);
  },
});
