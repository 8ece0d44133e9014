#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>

#include "support/sessionprocess.h"

// A two-slide presentation (red, then blue) and a LibreOffice profile that opens it straight in
// the editor, in a folder of its own; starts Impress on it, ends it with the object, and tells
// a show from the editor in a picture of the screen.
class ImpressDeck {
public:
    ImpressDeck() = default;
    ~ImpressDeck();
    ImpressDeck(const ImpressDeck&) = delete;
    ImpressDeck& operator=(const ImpressDeck&) = delete;

    static const QColor kFirst;
    static const QColor kSecond;

    // The office binary, empty where Impress is not installed.
    static QString office();

    // Writes the deck and the profile; false when the folder cannot hold them.
    bool prepare();
    // Starts Impress on the deck with the given environment; its home is the deck's folder.
    bool start(QProcessEnvironment env);

    // The slide fills the screen's width (letterboxed as Impress likes); the editor has panels
    // left and right of it.
    static bool shows(const QImage& screen, const QColor& slide);
    // The slide is somewhere on the screen, as in the editor.
    static bool showsSomewhere(const QImage& screen, const QColor& slide);
    // A one-page PDF of the first slide's colour, of that size in points: for the document
    // viewers, whose presentation fills a screen of the same shape.
    static bool writePdf(const QString& path, const QSizeF& points);

private:
    QTemporaryDir m_dir;
    // Impress starts its office process under a launcher: the group ends with the deck.
    SessionProcess m_impress;
};
