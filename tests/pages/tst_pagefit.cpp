#include <algorithm>
#include <cmath>
#include <functional>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "settings/orvotoolxmlclass.h"
#include "support/shownmainwindow.h"

namespace {

using Xml = OrvoToolXmlClass;

class TestWindow : public ShownMainWindow {
public:
    using MainWindow::keyTestPageRoot;
    using MainWindow::mainPageRoot;
    using MainWindow::setPageRoot;
    using MainWindow::showReceiverState;
};

// Texts that keep their source in English on purpose: the key names and the tool list's glue.
const QSet<QString> kKeptInEnglish = {
    QStringLiteral("MainWindow|Key 1"),    QStringLiteral("MainWindow|Key 2"),
    QStringLiteral("MainWindow|Q Button"), QStringLiteral("Key2Window|%1"),
    QStringLiteral("Key2Window|/"),
};

// Sits in front of the window's catalogue and notes what the pages ask of it: every text it
// gives out, and every text the catalogue of the language does not have.
class RecordingTranslator : public QTranslator {
public:
    QTranslator catalogue;
    mutable QSet<QString> given;
    mutable QSet<QString> missing;

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        QString text = catalogue.translate(context, source, disambiguation, n);
        const QString key = QString::fromUtf8(context) + '|' + QString::fromUtf8(source);
        // Qt's own classes ask too; their texts are not ours to translate.
        const bool ours = !(context[0] == 'Q' && QChar(context[1]).isUpper());
        if (text.isEmpty() && ours) {
            if (!kKeptInEnglish.contains(key) || !language.startsWith("English"))
                missing.insert(key);
            text = QString::fromUtf8(source);
        }
        given.insert(text);
        return text;
    }
    QString language;
};

double luminance(const QColor& c) {
    auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The average colour of `under` where `with` differs from it, and how many pixels differ.
QColor backgroundUnder(const QImage& with, const QImage& under, const QRect& area, int* count) {
    double r = 0, g = 0, b = 0;
    int n = 0;
    const QRect inside = area.intersected(with.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (with.pixel(x, y) == under.pixel(x, y))
                continue;
            const QColor c = under.pixelColor(x, y);
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    }
    *count = n;
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

QColor over(const QColor& top, double alpha, const QColor& bottom) {
    return QColor(int(top.red() * alpha + bottom.red() * (1 - alpha)),
                  int(top.green() * alpha + bottom.green() * (1 - alpha)),
                  int(top.blue() * alpha + bottom.blue() * (1 - alpha)));
}

// Large text may have less contrast (3:1): 24 px, or 18.66 px bold.
double neededContrast(const QFont& font) {
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    return px >= 24 || (font.bold() && px >= 18.66) ? 3.0 : 4.5;
}

// "SetWindow/aboutPanel/versionText": the ids and object names from the page root down.
QString itemPath(QQuickItem* item) {
    QStringList names;
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        QString name;
        if (QQmlContext* context = qmlContext(i))
            name = context->nameForObject(i);
        if (name.isEmpty())
            name = i->objectName();
        if (i == item && name.isEmpty())
            name = QString::fromLatin1(i->metaObject()->className()).section('_', 0, 0);
        if (!name.isEmpty())
            names.prepend(name);
    }
    return names.join('/');
}

void collectTexts(QQuickItem* item, QList<QQuickItem*>* texts) {
    if (!item->isVisible())
        return;
    if (item->inherits("QQuickText"))
        texts->append(item);
    for (QQuickItem* child : item->childItems())
        collectTexts(child, texts);
}

// The nearest ancestor that has a size of its own; plain grouping items have none.
QQuickItem* box(QQuickItem* item) {
    QQuickItem* parent = item->parentItem();
    while (parent && (parent->width() <= 0 || parent->height() <= 0))
        parent = parent->parentItem();
    return parent;
}

} // namespace

// Every page and panel in both languages, as the user sees them: each text fits its box, stays
// inside what holds it, can be read against what is behind it, and comes from both catalogues.
class TestPageFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void pages_data();
    void pages();
    void cleanup();

private:
    void checkPage(QQuickWidget* page, const QString& where);
    void checkLabel(TestWindow& w, const QString& where);
    void checkTranslations(QQuickWidget* page, const QString& where);

    QTemporaryDir m_dir;
    QStringList m_faults;
    RecordingTranslator* m_recorder = nullptr;
};

// A row that failed half-way leaves its recorder installed.
void TestPageFit::cleanup() {
    if (!m_recorder)
        return;
    QCoreApplication::removeTranslator(m_recorder);
    delete m_recorder;
    m_recorder = nullptr;
}

void TestPageFit::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    qputenv("HOME", m_dir.filePath(QStringLiteral("home")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("home/.config")).toLocal8Bit());
}

void TestPageFit::init() {
    Xml::resetToDefaults();
    QDir(m_dir.filePath(QStringLiteral("app"))).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("app"))));
    Xml::OrvoXmlRead(m_dir.filePath(QStringLiteral("app")), m_dir.filePath(QStringLiteral("user")));
    m_faults.clear();
}

void TestPageFit::pages_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("state");
    const char* states[] = {
        "main",
        "Key 1 panel",
        "Key 2 panel",
        "Key 2 panel, spotlight settings",
        "Key 2 panel, magnifier settings",
        "Key 2 panel, settings list open",
        "Key 3 panel",
        "Key 4 panel",
        "Key 5 panel",
        "Key 5 panel, link that opens nothing",
        "main, the other choices",
        "receiver connected",
        "known receiver absent",
        "settings",
        "settings, language list open",
        "settings, path refused",
        "settings, entry not written",
        "settings, entry not removed",
        "settings, about",
        "settings, about, Wayland session",
        "help",
        "key test",
        "key test, every key lit",
    };
    for (int language : {0, 1}) {
        for (const char* state : states)
            QTest::addRow("%s, %s", language == 0 ? "Chinese" : "English", state)
                << language << QString::fromLatin1(state);
    }
}

void TestPageFit::pages() {
    QFETCH(int, language);
    QFETCH(QString, state);
    const QString where =
        QStringLiteral("%1, %2").arg(language == 0 ? "Chinese" : "English", state);

    Xml::Language = language;
    TestWindow w;
    // The settings page answers the first push of the language with the language, which puts
    // the catalogue in again: made now, before the recorder goes in front of it.
    w.setPage();
    m_recorder = new RecordingTranslator;
    m_recorder->language = language == 0 ? "Chinese" : "English";
    QVERIFY(m_recorder->catalogue.load(language == 0 ? QStringLiteral(":/language_qm/lang_Cn.qm")
                                                     : QStringLiteral(":/language_qm/lang_En.qm")));
    QCoreApplication::installTranslator(m_recorder);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Past the repeated push after a language switch; the start-up hide is not wanted here.
    QTest::qWait(400);
    w.show();

    const auto set = [](QObject* root, const char* name, const char* property, QVariant value) {
        QObject* item = root->findChild<QObject*>(QString::fromLatin1(name));
        QVERIFY2(item, name);
        QVERIFY(QQmlProperty::write(item, QString::fromLatin1(property), value));
    };
    const auto openList = [&](QObject* root, const char* name) {
        QObject* item = root->findChild<QObject*>(QString::fromLatin1(name));
        QVERIFY2(item, name);
        QObject* popup = QQmlProperty::read(item, QStringLiteral("popup")).value<QObject*>();
        QVERIFY(popup);
        QVERIFY(QMetaObject::invokeMethod(popup, "open"));
    };
    QQuickWidget* page = w.mainPage();
    QObject* main = w.mainPageRoot;
    if (state.startsWith(QLatin1String("Key "))) {
        const QString marker = QStringLiteral("key%1Marker").arg(state.mid(4, 1));
        set(main, marker.toLatin1().constData(), "checked", true);
    }
    if (state.contains(QLatin1String("spotlight settings")))
        MainWindow::SetValue(main, 19, 1, 0);
    else if (state.contains(QLatin1String("magnifier settings")))
        MainWindow::SetValue(main, 19, 2, 0);
    else if (state.contains(QLatin1String("settings list open")))
        openList(main, "toolSelector");
    else if (state.contains(QLatin1String("opens nothing")))
        MainWindow::SetValue(main, 20, m_dir.filePath(QStringLiteral("gone.pdf")), 0);
    else if (state == QLatin1String("main, the other choices")) {
        for (int pair : {11, 22, 33, 44, 55})
            MainWindow::SetValue(main, 18, pair, 0);
    } else if (state == QLatin1String("receiver connected")) {
        w.showReceiverState(true, true);
    } else if (state == QLatin1String("known receiver absent")) {
        w.showReceiverState(false, true);
    } else if (state.startsWith(QLatin1String("settings"))) {
        w.recvSwitchres(QStringLiteral("SetWindow"), QStringLiteral("0"), QStringLiteral("0"));
        page = w.setPage();
        const int problem = state.endsWith(QLatin1String("refused"))       ? 1
                            : state.endsWith(QLatin1String("not written")) ? 2
                            : state.endsWith(QLatin1String("not removed")) ? 3
                                                                           : 0;
        MainWindow::SetValue(w.setPageRoot, QStringLiteral("set_autostart"), 0, problem);
        if (state.endsWith(QLatin1String("list open")))
            openList(w.setPageRoot, "languageBox");
        if (state.contains(QLatin1String("about")))
            set(w.setPageRoot, "aboutButton", "checked", true);
        // The longest names start-up gives the panel.
        if (state.endsWith(QLatin1String("Wayland session")))
            QVERIFY(w.setPageRoot->setProperty(
                "platformFacts", QVariantMap{{"wayland", true},
                                             {"desktop", "wlroots"},
                                             {"xwayland", false},
                                             {"input", "wlr-virtual-input"},
                                             {"pictures", "kwin-screenshot2, screenshot-portal"}}));
    } else if (state == QLatin1String("help")) {
        w.recvSwitchres(QStringLiteral("HelpWindow"), QStringLiteral("0"), QStringLiteral("0"));
        page = w.helpPage();
    } else if (state.startsWith(QLatin1String("key test"))) {
        w.recvSwitchres(QStringLiteral("KeyTextWindow"), QStringLiteral("0"), QStringLiteral("0"));
        page = w.keyTestPage();
        if (state.endsWith(QLatin1String("lit"))) {
            for (int key = 1; key <= 5; ++key)
                MainWindow::SetValue(w.keyTestPageRoot, key, MainWindow::tr("长按"), 0);
        }
    }
    // Popups and panels open with the event loop.
    QTest::qWait(100);
    if (!QTest::currentTestFailed()) {
        checkPage(page, where);
        if (page == w.mainPage())
            checkLabel(w, where);
        checkTranslations(page, where);
    }
    QCoreApplication::removeTranslator(m_recorder);
    delete m_recorder;
    m_recorder = nullptr;
    // One line each: the page, the item and its text, for whoever has to mend it.
    for (const QString& fault : qAsConst(m_faults))
        qWarning("%s", qPrintable(fault));
    QVERIFY2(m_faults.isEmpty(),
             qPrintable(QStringLiteral("%1 texts do not fit or read well (listed above)")
                            .arg(m_faults.size())));
}

void TestPageFit::checkPage(QQuickWidget* page, const QString& where) {
    const QString pageName = page->source().fileName().section('.', 0, 0);
    QList<QQuickItem*> texts;
    // From the window's content item, so that open lists (drawn above the page) are seen.
    collectTexts(page->quickWindow()->contentItem(), &texts);
    const QImage shot = page->grabFramebuffer();
    for (QQuickItem* text : texts) {
        const QString shown = text->property("text").toString();
        if (shown.trimmed().isEmpty())
            continue;
        const QString what = QStringLiteral("%1: page %2, item %3, text \"%4\": ")
                                 .arg(where, pageName, itemPath(text), shown);
        const double width = text->width(), height = text->height();
        const double contentWidth = text->property("contentWidth").toDouble();
        const double contentHeight = text->property("contentHeight").toDouble();
        if (text->property("truncated").toBool())
            m_faults << what + QStringLiteral("cut off to fit %1 px").arg(width);
        else if (contentWidth > width + 0.5)
            m_faults
                << what + QStringLiteral("%1 px wide in a %2 px box").arg(contentWidth).arg(width);
        if (!text->clip() && contentHeight > height + 1)
            m_faults
                << what +
                       QStringLiteral("%1 px high in a %2 px box").arg(contentHeight).arg(height);
        if (QQuickItem* holder = box(text)) {
            const QRectF inHolder = text->mapRectToItem(holder, QRectF(0, 0, width, height));
            if (!QRectF(0, 0, holder->width(), holder->height())
                     .adjusted(-1, -1, 1, 1)
                     .contains(inHolder))
                m_faults << what + QStringLiteral("outside %1").arg(itemPath(holder));
        }

        // Against what is behind it: the page drawn once more without this text.
        const qreal opacity = text->opacity();
        text->setOpacity(0);
        const QImage without = page->grabFramebuffer();
        text->setOpacity(opacity);
        const QRect area = text->mapRectToScene(QRectF(0, 0, std::max(width, contentWidth),
                                                       std::max(height, contentHeight)))
                               .toAlignedRect()
                               .adjusted(-2, -2, 2, 2);
        int differing = 0;
        const QColor behind = backgroundUnder(shot, without, area, &differing);
        if (differing == 0)
            continue;
        double alpha = 1;
        for (QQuickItem* i = text; i; i = i->parentItem())
            alpha *= i->opacity();
        const QColor colour = text->property("color").value<QColor>();
        const QColor drawn = over(colour, alpha * colour.alphaF(), behind);
        const double ratio = contrast(drawn, behind);
        const double needed = neededContrast(text->property("font").value<QFont>());
        if (ratio < needed)
            m_faults << what + QStringLiteral("contrast %1:1 (%2 on %3), needs %4:1")
                                   .arg(ratio, 0, 'f', 2)
                                   .arg(drawn.name(), behind.name())
                                   .arg(needed);
    }
}

void TestPageFit::checkLabel(TestWindow& w, const QString& where) {
    auto* label = w.findChild<QLabel*>(QStringLiteral("label"));
    QVERIFY(label);
    const QString what =
        QStringLiteral("%1: window, connection label, text \"%2\": ").arg(where, label->text());
    const int needed = label->fontMetrics().horizontalAdvance(label->text());
    if (needed > label->contentsRect().width())
        m_faults << what + QStringLiteral("%1 px wide in a %2 px box")
                               .arg(needed)
                               .arg(label->contentsRect().width());
    const QImage page = w.mainPage()->grabFramebuffer();
    const QImage withLabel = w.centralWidget()->grab().toImage().convertToFormat(page.format());
    int differing = 0;
    const QColor behind = backgroundUnder(withLabel, page, label->geometry(), &differing);
    const QColor colour = label->palette().color(QPalette::WindowText);
    if (differing > 0 && contrast(colour, behind) < 4.5)
        m_faults << what + QStringLiteral("contrast %1:1 (%2 on %3), needs 4.5:1")
                               .arg(contrast(colour, behind), 0, 'f', 2)
                               .arg(colour.name(), behind.name());
}

void TestPageFit::checkTranslations(QQuickWidget* page, const QString& where) {
    for (const QString& key : qAsConst(m_recorder->missing))
        m_faults << QStringLiteral("%1: text \"%2\" (context %3) is not in the %4 catalogue")
                        .arg(where, key.section('|', 1), key.section('|', 0, 0),
                             m_recorder->language);
    // A text the catalogue never gave out was never marked for translation: what remains of it
    // once every given text is taken out must hold no words.
    QStringList given = m_recorder->given.values();
    std::sort(given.begin(), given.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QList<QQuickItem*> texts;
    collectTexts(page->quickWindow()->contentItem(), &texts);
    // A given text with places for names (%1, %2) counts with whatever fills them: names of
    // programs and protocols are the same in every language.
    QList<QRegularExpression> templates;
    const QRegularExpression place(QStringLiteral("%[1-9]"));
    for (const QString& g : qAsConst(given)) {
        QString words = g;
        words.remove(place);
        if (!g.contains(place) ||
            std::none_of(words.begin(), words.end(), [](QChar c) { return c.isLetter(); }))
            continue;
        const QStringList pieces = g.split(place);
        QString pattern;
        for (int i = 0; i < pieces.size(); ++i) {
            pattern += QRegularExpression::escape(pieces[i]);
            if (i + 1 < pieces.size())
                pattern += i + 2 < pieces.size() || !pieces.last().isEmpty() ? QStringLiteral(".*?")
                                                                             : QStringLiteral(".*");
        }
        templates << QRegularExpression(pattern);
    }
    for (QQuickItem* text : texts) {
        QString rest = text->property("text").toString();
        for (const QRegularExpression& filled : qAsConst(templates))
            rest.remove(filled);
        for (const QString& g : given) {
            if (!g.isEmpty())
                rest.replace(g, QString());
        }
        if (std::any_of(rest.begin(), rest.end(), [](QChar c) { return c.isLetter(); }))
            m_faults << QStringLiteral("%1: page %2, item %3, text \"%4\" is not translated")
                            .arg(where, page->source().fileName(), itemPath(text),
                                 text->property("text").toString());
    }
}

QTEST_MAIN(TestPageFit)
#include "tst_pagefit.moc"
