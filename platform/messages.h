// SPDX-License-Identifier: GPL-2.0-or-later
// Every user-visible text of the system, each French text once, and the
// few rules that turn them into what the error box shows.
#pragma once

#include <string>
#include <string_view>

namespace tuilage::text {

inline constexpr std::string_view cannotOpenFile = "Impossible d'ouvrir le fichier %s";
inline constexpr std::string_view cannotCreateFile = "Impossible de créer le fichier %s";
inline constexpr std::string_view notAnInteger = "'%s' n'est pas une valeur entière correcte";
inline constexpr std::string_view unknownExtension = "Extension de fichier graphique inconnue (.%s)";
inline constexpr std::string_view badBitmap = "Image bitmap incorrecte";
inline constexpr std::string_view badIcon = "Image icône incorrecte";
inline constexpr std::string_view badMetafile = "MetaFichier incorrect";
inline constexpr std::string_view badPng = "Image PNG incorrecte";
inline constexpr std::string_view streamReadError = "Erreur de lecture du flux";
inline constexpr std::string_view streamWriteError = "Erreur d'écriture dans le flux";
inline constexpr std::string_view memoCapacity = "Le texte dépasse la capacité du mémo";
inline constexpr std::string_view outOfMemory = "Mémoire insuffisante";

// The picture dialog's filter: each entry's description as shown and its
// patterns separated by ";", in the order offered.
struct PictureFilter {
    const char* description;
    const char* patterns;
};
inline constexpr PictureFilter pictureFilters[] = {
    // The first entry's text stays as written; its patterns also show PNG sheets.
    {"Tout (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png"},
    {"Fichier image JPEG (*.jpg)", "*.jpg"},
    {"Fichier image JPEG (*.jpeg)", "*.jpeg"},
    {"Bitmaps (*.bmp)", "*.bmp"},
    {"Icônes (*.ico)", "*.ico"},
    {"MétaFichiers améliorés (*.emf)", "*.emf"},
    {"MetaFichiers (*.wmf)", "*.wmf"},
    {"Fichier image PNG (*.png)", "*.png"},
};

}  // namespace tuilage::text

namespace tuilage {

// Replaces the first "%s" of pattern by arg (the only placeholder any text has).
std::string formatMessage(std::string_view pattern, std::string_view arg);

// What the error box shows: a full stop appended when the last character
// sorts after "." (byte order, so a text ending in ")" or a blank gets none).
std::string withFullStop(std::string_view text);

// The application's title from the program file's path: the base name up to
// its first full stop, every letter after the first in lower case.
std::string applicationTitle(std::string_view programPath);

// 8-bit (Latin-1) bytes as UTF-8, for bytes of a user's file quoted in a text.
std::string latin1ToUtf8(std::string_view bytes);

}  // namespace tuilage
