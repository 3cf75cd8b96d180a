// The folder the game keeps its preferences in is kept in the browser's IndexedDB: read back before
// the game starts, written through after each save and when the page is hidden.
(function () {
  var folder = '/home/web_user/.local/share/skidline';
  var writing = false, again = false;
  Module.skidlineStorage = { saves: 0, failures: 0, mounted: false, pending: false };

  function writeThrough() {
    if (!Module.skidlineStorage.mounted) return;
    Module.skidlineStorage.pending = true;
    if (writing) { again = true; return; }
    writing = true;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) {
        Module.skidlineStorage.failures++;
        console.error('preferences: cannot write them to the browser storage (' + error + '); the next save tries again');
      } else {
        Module.skidlineStorage.saves++;
      }
      if (again) { again = false; writeThrough(); } else { Module.skidlineStorage.pending = false; }
    });
  }
  Module.skidlineWriteThrough = writeThrough;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdirTree(folder);
    try {
      FS.mount(IDBFS, {}, folder);
    } catch (error) {
      console.error('preferences: no browser storage (' + error + '); they last until the page closes');
      return;
    }
    addRunDependency('skidline-storage');
    FS.syncfs(true, function (error) {
      // A store that cannot be read leaves the folder empty: the game starts fresh, as with no store.
      if (error) console.error('preferences: the browser storage cannot be read (' + error + '); starting fresh');
      else Module.skidlineStorage.mounted = true;
      removeRunDependency('skidline-storage');
    });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') writeThrough();
    });
  });
})();
