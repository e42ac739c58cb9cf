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

    // Tiled run with no window (--export-map) shows no console and prints only
    // "Failed to export map": there the extension's messages go to standard error.
    function headless() {
        return !tiled.mapEditor;
    }

    function note(text) {
        if (headless()) console.info(text);
        else tiled.log(text);
    }

    function warning(text) {
        if (headless()) console.warn(text);
        else tiled.warn(text);
    }

    // How long one run of tuilage-asm may take before it is stopped, in
    // milliseconds; TUILAGE_TILED_TIME_LIMIT sets it in seconds.
    function timeLimit() {
        var seconds = Number(environment("TUILAGE_TILED_TIME_LIMIT"));
        return seconds > 0 ? seconds * 1000 : 30000;
    }

    // Modification time in milliseconds, NaN for no file.
    function stamp(path) {
        return File.lastModified(path).getTime();
    }

    // File.exists takes FIFOs, devices and folders too, and File.Files takes
    // links to them: a path is a regular file when its links lead to one.
    function isRegularFile(path) {
        if (!File.exists(path)) return false;
        var real = FileInfo.canonicalPath(path);
        var files = File.directoryEntries(FileInfo.path(real), File.Files | File.Hidden | File.NoSymLinks);
        return files.indexOf(FileInfo.fileName(real)) >= 0;
    }

    function escapedForPattern(text) {
        return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
    }

    // Runs tuilage-asm in folder, at most timeLimit(), to write the files
    // outputs; its error text becomes the error, its warnings go to Tiled's
    // console. names maps a file handed over in the temporary folder to the
    // user's file it stands for, named instead (its lines are not the user's).
    function run(folder, args, outputs, names) {
        var program = programPath();
        var before = outputs.map(stamp);
        var process = new Process();
        process.workingDirectory = folder;
        var command = programName + " " + args[0];
        var finished = false;
        var out, err, status;
        try {
            if (!process.start(program, args)) throw new Error(command + " failed to run");
            var limit = timeLimit();
            finished = process.waitForFinished(limit);
            if (!finished) {
                // SIGTERM first: tuilage-asm then removes its half-written file.
                process.terminate();
                if (!process.waitForFinished(2000)) {
                    process.kill();
                    process.waitForFinished(2000);
                }
                throw new Error(command + " gave no answer within " + limit / 1000 + " s and was stopped");
            }
            status = process.exitCode;
            out = process.readStdOut();
            err = process.readStdErr();
        } finally {
            process.close();
        }
        // A usage error (a bad syntax property) is its first lines, without
        // the whole usage text after them.
        err = err.replace(/(^|\n)usage: [\s\S]*$/, "").replace(/\s+$/, "");
        (names || []).forEach(function (name) {
            var handedOver = new RegExp("^(" + escapedForPattern(programName) + ": (?:warning: )?)" +
                                        escapedForPattern(name.handedOver) + "(?::[0-9]+)?: ", "gm");
            err = err.replace(handedOver, function (whole, prefix) { return prefix + name.user + ": "; });
        });
        if (status !== 0) throw new Error(err || command + " failed with exit status " + status);
        // A complete file is renamed over the old one, so a regular file that
        // kept its time was not written.
        outputs.forEach(function (output, i) {
            if (!File.exists(output) || (isRegularFile(output) && stamp(output) === before[i]))
                throw new Error(command + " exited 0 but did not write " + FileInfo.fileName(output));
        });
        if (err) err.split("\n").forEach(warning);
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
    // folder's tiles.png or sheet.png, the first that is a regular file and
    // not a picture of another size than a sheet's (as a drawn level is). One
    // that Qt cannot read is taken: tuilage-asm then says what is wrong with it.
    function sheetFor(levelPath) {
        var folder = FileInfo.path(levelPath);
        var base = FileInfo.completeBaseName(levelPath);
        var names = [base + ".png", base + ".bmp", "tiles.png", "sheet.png"];
        for (var i = 0; i < names.length; ++i) {
            var path = FileInfo.joinPaths(folder, names[i]);
            if (!File.exists(path)) continue;
            if (!isRegularFile(path)) {
                note(path + ": not taken as the sheet: not a regular file");
                continue;
            }
            var image = new Image(path);
            if (image.width > 0 && (image.width !== 128 || image.height !== 128)) {
                note(path + ": not taken as the sheet: a picture of " + image.width + " x " + image.height +
                     " pixels, not 128 x 128");
                continue;
            }
            return names[i];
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
            var imagePath = FileInfo.joinPaths(temporary, "level.tileset.png");
            var args = ["tmx", argument(FileInfo.fileName(fileName))];
            if (sheet) args.push("--sheet", argument(sheet));
            args.push("-o", mapPath);
            run(folder, args, [mapPath, imagePath]);
            var map = tiled.mapFormat("tmx").read(mapPath);
            // The tileset keeps tuilage-asm's pixels but names the sheet itself, or
            // none for the built-in one (Tiled then embeds its pixels when it
            // saves a map): the temporary image is about to go. A tileset file
            // of the user's that the map names shows its own picture.
            var image = new Image(imagePath);
            map.tilesets.forEach(function (tileset) {
                if (FileInfo.canonicalPath(tileset.image) !== FileInfo.canonicalPath(imagePath)) return;
                tileset.loadFromImage(image, sheet ? FileInfo.joinPaths(folder, sheet) : "");
            });
            map.setProperty("sheet", sheet || builtInSheet);
            note(FileInfo.fileName(fileName) + ": shown with " +
                 (sheet ? "the sheet " + FileInfo.joinPaths(folder, sheet) : "the built-in sheet"));
            return map;
        });
    }

    // The map's file as the user named it: Tiled's --export-map leaves the map
    // it exports without a file name, but its command line names it before the target.
    function mapFile(map, target) {
        if (map.fileName) return FileInfo.fileName(map.fileName);
        if (!headless()) return "";
        var args = [];
        try {
            var commandLine = new TextFile("/proc/self/cmdline", TextFile.ReadOnly);
            args = commandLine.readAll().split("\0");
            commandLine.close();
        } catch (e) {
            return "";
        }
        var at = args.lastIndexOf(target);
        return at >= 2 && (args[at - 2] === "--export-map" || args[at - 3] === "--export-map") ? args[at - 1] : "";
    }

    var unsavedMap = "the unsaved map";

    function mapName(map, target) {
        return mapFile(map, target) || unsavedMap;
    }

    // The map written as the level file levelPath, from its first tile layer;
    // tuilage-asm's messages name the map in Tiled, not its copy handed over.
    function writeLevelFile(map, temporary, levelPath, userName) {
        var handedOver = FileInfo.completeBaseName(levelPath) + ".tmx";
        var error = tiled.mapFormat("tmx").write(map, FileInfo.joinPaths(temporary, handedOver));
        if (error) throw new Error(error);
        run(temporary, ["fromtmx", argument(handedOver), "-o", levelPath], [levelPath],
            [{handedOver: argument(handedOver), user: userName}]);
    }

    // Tiled shows an error string returned by write in its error dialog, and
    // headless only "Failed to export map".
    function reported(fn) {
        try {
            fn();
            return undefined;
        } catch (e) {
            var message = e.message || String(e);
            if (headless()) console.error(message);
            return message;
        }
    }

    function writeLevel(map, fileName) {
        return reported(function () {
            inTemporaryFolder(function (temporary) {
                writeLevelFile(map, temporary, absolute(fileName), mapName(map, fileName));
            });
        });
    }

    // A map property as a string, "" when unset.
    function textProperty(map, name) {
        var value = map.property(name);
        return value === undefined || value === null ? "" : String(value);
    }

    var listingFormats = ["text", "rle"];

    // The listing of tuilage-asm level, as the map's properties syntax (else
    // defaultSyntax), label and format (text or rle) ask.
    function listingWriter(defaultSyntax) {
        return function (map, fileName) {
            return reported(function () {
                // Read once: headless, the map's file is found on Tiled's command line.
                var file = mapFile(map, fileName);
                var name = file || unsavedMap;
                var format = textProperty(map, "format") || "text";
                if (listingFormats.indexOf(format) < 0) {
                    throw new Error(name + ": map property format is '" + format + "'; a listing is " +
                                    listingFormats.join(" or "));
                }
                var args = ["--syntax", textProperty(map, "syntax") || defaultSyntax, "-f", format];
                var label = textProperty(map, "label");
                if (label) args.push("--label", label);
                inTemporaryFolder(function (temporary) {
                    // Named after the map, as tuilage-asm level names its default labels.
                    var levelName = (FileInfo.completeBaseName(file) || "level") + ".txt";
                    writeLevelFile(map, temporary, FileInfo.joinPaths(temporary, levelName), name);
                    var out = absolute(fileName);
                    run(temporary, ["level", argument(levelName)].concat(args, ["-o", out]), [out],
                        [{handedOver: argument(levelName), user: name}]);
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
