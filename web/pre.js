// Before the program starts: the home folder kept in the browser
// (IndexedDB), read back from there, and the working folder in it.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  const home = '/home/web_user';
  const folder = home + '/files';
  FS.mount(IDBFS, {}, home);
  addRunDependency('zuteku-kept-files');
  FS.syncfs(true, function (err) {
    if (err) console.error('zuteku: the kept files could not be read:', err);
    try { FS.mkdir(folder); } catch (e) { /* there already */ }
    FS.chdir(folder);
    ENV.HOME = home;
    removeRunDependency('zuteku-kept-files');
  });
});
