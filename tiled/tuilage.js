// SPDX-License-Identifier: GPL-2.0-or-later
// Tiled extension: opens, saves and exports tuilage level files, every
// conversion done by tuilage-asm with the map handed over in Tiled's own TMX.

(function () {
    "use strict";

    var programName = "tuilage-asm";

    // This file's own path as Tiled loaded it (through the extensions folder).
    var scriptPath = (function () {
        var url = String(new Error().fileName || "");
        return url.indexOf("file://") === 0 ? decodeURIComponent(url.substring(7)) : "";
    })();

    // A file name given to tuilage-asm: one starting with "-" would read as an option.
    function argument(path) {
        return path.charAt(0) === "-" ? "./" + path : path;
    }

    // Tiled hands over a path as given on its command line; tuilage-asm runs
    // in other folders.
    function absolute(path) {
        return FileInfo.isAbsolutePath(path) ? path : FileInfo.joinPaths(FileInfo.canonicalPath("."), path);
    }

    function environment(name) {
        var process = new Process();
        var value = process.getEnv(name) || "";
        process.close();
        return value;
    }

    // tuilage-asm on PATH (absolute entries only: a relative one would depend on
    // the folder Tiled runs in), else in the bin folder of the prefix whose
    // share/tuilage/tiled holds this file, links to it followed.
    function programPath() {
        var folders = environment("PATH").split(":");
        for (var i = 0; i < folders.length; ++i) {
            if (!FileInfo.isAbsolutePath(folders[i])) continue;
            var candidate = FileInfo.joinPaths(folders[i], programName);
            if (File.exists(candidate)) return candidate;
        }
        var installed = scriptPath ? FileInfo.canonicalPath(scriptPath) : "";
        var beside = installed ? FileInfo.joinPaths(FileInfo.path(installed), "../../../bin", programName) : "";
        if (beside && File.exists(beside)) return beside;
        throw new Error(programName + " was not found on PATH" + (beside ? " nor at " + beside : ""));
    }

    // Runs tuilage-asm in folder; its error text becomes the error, its
    // warnings go to Tiled's console.
    function run(folder, args) {
        var program = programPath();
        var process = new Process();
        process.workingDirectory = folder;
        var status = process.exec(program, args, false);
        var out = process.readStdOut();
        // A usage error (a bad syntax property) is its first lines, without
        // the whole usage text after them.
        var err = process.readStdErr().replace(/(^|\n)usage: [\s\S]*$/, "").replace(/\s+$/, "");
        process.close();
        if (status !== 0) {
            throw new Error(err || programName + " " + args[0] + " failed" +
                            (status < 0 ? " to run" : " with exit status " + status));
        }
        if (err) err.split("\n").forEach(function (line) { tiled.warn(line); });
        return out;
    }

    // A fresh folder of its own under the system's temporary folder (mktemp
    // makes it atomically, readable by its owner alone), removed once fn ends.
    function inTemporaryFolder(fn) {
        var process = new Process();
        var status = process.exec("mktemp", ["-d", "-t", "tuilage-tiled.XXXXXXXXXX"], false);
        var folder = process.readStdOut().replace(/\s+$/, "");
        var err = process.readStdErr().replace(/\s+$/, "");
        process.close();
        if (status !== 0 || !FileInfo.isAbsolutePath(folder)) {
            throw new Error("mktemp: no temporary folder" + (err ? ": " + err : ""));
        }
        try {
            return fn(folder);
        } finally {
            File.remove(folder);
        }
    }

    // The sheet a level is shown with, as the file name in its folder, or ""
    // for the built-in sheet: a picture of the level's own name, then the
    // folder's tiles.png or sheet.png.
    function sheetFor(levelPath) {
        var folder = FileInfo.path(levelPath);
        var base = FileInfo.completeBaseName(levelPath);
        var names = [base + ".png", base + ".bmp", "tiles.png", "sheet.png"];
        for (var i = 0; i < names.length; ++i) {
            if (File.exists(FileInfo.joinPaths(folder, names[i]))) return names[i];
        }
        return "";
    }

    var builtInSheet = "built-in";

    function readLevel(fileName) {
        fileName = absolute(fileName);
        var folder = FileInfo.path(fileName);
        var sheet = sheetFor(fileName);
        return inTemporaryFolder(function (temporary) {
            var mapPath = FileInfo.joinPaths(temporary, "level.tmx");
            var args = ["tmx", argument(FileInfo.fileName(fileName))];
            if (sheet) args.push("--sheet", argument(sheet));
            args.push("-o", mapPath);
            run(folder, args);
            var map = tiled.mapFormat("tmx").read(mapPath);
            // The tileset keeps tuilage-asm's pixels but names the sheet itself, or
            // none for the built-in one (Tiled then embeds its pixels when it
            // saves a map): the temporary image is about to go.
            var image = new Image(FileInfo.joinPaths(temporary, "level.tileset.png"));
            map.tilesets.forEach(function (tileset) {
                tileset.loadFromImage(image, sheet ? FileInfo.joinPaths(folder, sheet) : "");
            });
            map.setProperty("sheet", sheet || builtInSheet);
            tiled.log(FileInfo.fileName(fileName) + ": shown with " +
                      (sheet ? "the sheet " + FileInfo.joinPaths(folder, sheet) : "the built-in sheet"));
            return map;
        });
    }

    // The map written as the level file levelPath, from its first tile layer.
    // The map handed over is named after the level, so that tuilage-asm's
    // messages name it instead of a temporary path.
    function writeLevelFile(map, temporary, levelPath) {
        var mapName = FileInfo.completeBaseName(levelPath) + ".tmx";
        var error = tiled.mapFormat("tmx").write(map, FileInfo.joinPaths(temporary, mapName));
        if (error) throw new Error(error);
        run(temporary, ["fromtmx", argument(mapName), "-o", levelPath]);
    }

    // Tiled shows an error string returned by write in its error dialog.
    function reported(fn) {
        try {
            fn();
            return undefined;
        } catch (e) {
            return e.message || String(e);
        }
    }

    function writeLevel(map, fileName) {
        return reported(function () {
            inTemporaryFolder(function (temporary) { writeLevelFile(map, temporary, absolute(fileName)); });
        });
    }

    function listingWriter(defaultSyntax) {
        return function (map, fileName) {
            return reported(function () {
                inTemporaryFolder(function (temporary) {
                    var levelName = (FileInfo.completeBaseName(map.fileName || "") || "level") + ".txt";
                    writeLevelFile(map, temporary, FileInfo.joinPaths(temporary, levelName));
                    var syntax = map.property("syntax");
                    syntax = syntax === undefined || syntax === "" ? defaultSyntax : String(syntax);
                    run(temporary, ["level", argument(levelName), "--syntax", syntax, "-o", absolute(fileName)]);
                });
            });
        };
    }

    tiled.registerMapFormat("tuilage-level", {
        name: "tuilage level",
        extension: "txt",
        read: readLevel,
        write: writeLevel,
    });
    // Tiled names a format by one extension: the listing once for GNU as
    // sources, once for the .asm of the assemblers that take "db".
    tiled.registerMapFormat("tuilage-listing", {
        name: "tuilage listing",
        extension: "s",
        write: listingWriter("gas"),
    });
    tiled.registerMapFormat("tuilage-listing-asm", {
        name: "tuilage listing",
        extension: "asm",
        write: listingWriter("pasmo"),
    });

})();
