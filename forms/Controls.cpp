#include "Controls.h"
#include "FormWindow.h"
#include "Pictures.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextLayout>
#include <QToolButton>
#include <memory>

namespace forms {

QRect twipsRectToPixels(int left, int top, int width, int height)
{
    const int l = twipsToPixels(left), t = twipsToPixels(top);
    const int r = twipsToPixels(left + width), b = twipsToPixels(top + height);
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

static QString installedFamily(const QString &name)
{
    static QHash<QString, QString> chosen;
    auto it = chosen.constFind(name);
    if (it != chosen.constEnd())
        return *it;
    QStringList candidates{name};
    if (name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0)
        candidates << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
    else if (name.compare(QLatin1String("Comic Sans MS"), Qt::CaseInsensitive) == 0)
        candidates << QStringLiteral("Comic Neue") << QStringLiteral("DejaVu Sans");
    const QStringList families = QFontDatabase::families();
    QString result = name;
    for (const QString &c : candidates) {
        if (families.contains(c, Qt::CaseInsensitive)) {
            result = c;
            break;
        }
    }
    chosen.insert(name, result);
    return result;
}

// Liberation Sans stands in for "MS Sans Serif", the bitmap font the windows were laid out with (its 8, 10
// and 12 point sizes are 11, 13 and 16 pixels here). Against that font's character widths, which give
// the stored width of every caption that sizes itself to the pixel, Liberation Sans sets regular English
// text wider at 11 and 16 pixels and about as wide at 13: over 1,270 English lines the 99th percentile
// of the width ratio is 1.059, 1.014 and 1.029. At those sizes it is condensed by that much, so that
// text sized for the bitmap font fits; bold (narrower than the bitmap font's) and other sizes are left
// as they are. Text is never widened.
static int standInStretch(const QString &requested, const QString &family, int pixelSize, bool bold)
{
    if (bold || family.compare(QLatin1String("Liberation Sans"), Qt::CaseInsensitive) != 0
        || requested.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) != 0)
        return 100;
    switch (pixelSize) {
    case 11: return 94;
    case 13: return 98;
    case 16: return 97;
    default: return 100;
    }
}

QFont makeFont(const FontSpec &spec)
{
    const QString family = installedFamily(spec.name);
    QFont f(family);
    // Points at 96 dots per inch, whatever the screen reports: the windows are laid out in pixels.
    const int pixels = std::max(1, qRound(spec.size * 96.0 / 72.0));
    f.setPixelSize(pixels);
    if (const int stretch = standInStretch(spec.name, family, pixels, spec.bold); stretch != 100)
        f.setStretch(stretch);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setStrikeOut(spec.strikethrough);
    return f;
}

QColor resolveColor(ColorValue c, const QPalette &pal)
{
    if (!c.isSystem())
        return c.rgb();
    switch (c.systemIndex()) {
    case 5: return pal.color(QPalette::Base);           // window background
    case 8: return pal.color(QPalette::Text);           // window text
    case 15: return pal.color(QPalette::Button);        // button face
    case 18: return pal.color(QPalette::ButtonText);    // button text
    case 13: return pal.color(QPalette::Highlight);
    case 14: return pal.color(QPalette::HighlightedText);
    default: return pal.color(QPalette::Window);
    }
}

// ---- Control ----------------------------------------------------------------------------------

Control::Control(FormWindow *form, const ControlDef &def)
    : m_form(form), m_name(def.name), m_index(def.index), m_type(def.type), m_left(def.left), m_top(def.top),
      m_width(def.width), m_height(def.height), m_visible(def.visible)
{
}

void Control::applyGeometry()
{
    if (QWidget *w = widget())
        w->setGeometry(twipsRectToPixels(m_left, m_top, m_width, heightTw()));
}

void Control::setShown(bool v)
{
    m_visible = v;
    if (QWidget *w = widget())
        w->setVisible(v);
}

static void setupCommon(QWidget *w, Control *c, const ControlDef &def, const FormDef &form)
{
    w->setFont(makeFont(def.font.value_or(form.font)));
    w->setObjectName(c->index() >= 0 ? QStringLiteral("%1_%2").arg(c->name()).arg(c->index()) : c->name());
}

static Qt::Alignment horizontalAlignment(int a)
{
    return a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// ---- Label ------------------------------------------------------------------------------------

LabelControl::LabelControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QLabel(parent), Control(form, def), m_autoSize(def.autoSize)
{
    setupCommon(this, this, def, form->definition());
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);
    setWordWrap(!def.autoSize);
    setAlignment(horizontalAlignment(def.alignment) | Qt::AlignTop);
    setMargin(0);
    setIndent(0);
    QPalette pal = palette();
    if (def.backColor) {
        setAutoFillBackground(true);
        pal.setColor(QPalette::Window, resolveColor(*def.backColor, pal));
    }
    if (def.foreColor)
        pal.setColor(QPalette::WindowText, resolveColor(*def.foreColor, pal));
    setPalette(pal);
    applyGeometry();
    setCaption(def.caption);
}

void LabelControl::setCaption(const QString &text)
{
    setText(text);
    if (m_autoSize) {
        const QFontMetrics fm(font());
        m_width = fm.horizontalAdvance(text) * 15;
        m_height = fm.height() * 15;
        applyGeometry();
    }
}

void LabelControl::paintEvent(QPaintEvent *event)
{
    if (!wordWrap()) {
        QLabel::paintEvent(event);
        return;
    }
    // A wrapped caption shows the lines that fit its rectangle whole; a line that does not fit is cut
    // off entirely rather than left as a row of half letters along the bottom edge. The height of the
    // first lines is measured as the text is drawn (hinted line heights and the leading between them),
    // so a caption that fits shows whole, descenders of its last line included.
    QPainter painter(this);
    const QRect cr = contentsRect();
    const int flags = int(alignment()) | Qt::TextWordWrap;
    const QString caption = text();
    const QFontMetrics fm(font());
    if (fm.boundingRect(cr, flags, caption).height() > cr.height()) {
        QTextLayout layout(caption, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        int whole = 0;  // the height of the lines that fit
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(cr.width());
            const int height = fm.boundingRect(cr, flags, caption.left(line.textStart() + line.textLength())).height();
            if (height > cr.height())
                break;
            whole = height;
        }
        layout.endLayout();
        if (whole > 0)
            painter.setClipRect(QRect(cr.left(), cr.top(), cr.width(), whole));
    }
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawItemText(&painter, cr, flags, opt.palette, isEnabled(), caption, foregroundRole());
}

// ---- Text box ---------------------------------------------------------------------------------

TextBoxControl::TextBoxControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QLineEdit(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    setFocusPolicy(Qt::StrongFocus);
    setAlignment(horizontalAlignment(def.alignment) | Qt::AlignVCenter);
    setTextMargins(1, 0, 1, 0);
    // A disabled box draws its text in a grey dark enough to read on white, on the grey of a disabled
    // box and on the light red of a wrong answer; its background keeps the disabled look.
    QPalette pal = palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, disabledTextColor());
    setPalette(pal);
    applyGeometry();
}

void TextBoxControl::setBackColor(ColorValue c)
{
    m_back = c;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, resolveColor(c, pal));
    setPalette(pal);
}

bool TextBoxControl::showsWhole(const QString &text) const
{
    // The line edit lays its text out in its contents rectangle less the text margins and a fixed
    // 2-pixel margin each side, and scrolls when the text and the cursor's pixel do not fit.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &opt, this).marginsRemoved(textMargins());
    const int room = contents.width() - 2 * 2;
    return QFontMetrics(font()).horizontalAdvance(text) + 1 <= room;
}

void TextBoxControl::keyPressEvent(QKeyEvent *event)
{
    // Alt with a key is an access-key chord, never typing (AltGr arrives as Ctrl+Alt or as its own
    // modifier and still types).
    if ((event->modifiers() & Qt::AltModifier) && !(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const QString text = event->text();
    int code = 0;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (text.size() == 1)
        code = text.at(0).unicode();
    if (code == 0) {  // not a character: arrows, Home, and the like
        QLineEdit::keyPressEvent(event);
        return;
    }
    const int original = code;
    QPointer<QLineEdit> self(this);
    m_form->raiseKeyPress(this, code);
    if (!self)
        return;
    if (code == 0)
        return;  // the handler discarded the key
    if (code == original) {
        QLineEdit::keyPressEvent(event);
    } else if (!isReadOnly() && code >= 32) {
        insert(QString(QChar(code)));
    }
}

// ---- Command button ---------------------------------------------------------------------------

ButtonControl::ButtonControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QPushButton(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    setText(def.caption);
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    applyGeometry();
    QObject::connect(this, &QPushButton::clicked, this, [this] { m_form->raiseClick(this); });
}

void ButtonControl::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as the space bar does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void ButtonControl::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    // The focus mark: a dotted rectangle in the caption's colour just inside the button's edge.
    QPainter p(this);
    QPen pen(palette().color(QPalette::ButtonText), 0);
    pen.setDashPattern({1, 1});
    p.setPen(pen);
    p.drawRect(rect().adjusted(3, 3, -4, -4));
}

// ---- Image ------------------------------------------------------------------------------------

ImageControl::ImageControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QWidget(parent), Control(form, def), m_stretch(def.stretch)
{
    setupCommon(this, this, def, form->definition());
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    applyGeometry();
}

void ImageControl::setPicture(const QPixmap &pm, const QString &id)
{
    m_picture = pm;
    m_pictureId = id;
    update();
}

void ImageControl::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    if (m_stretch) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), m_picture);
    } else {
        p.drawPixmap(0, 0, m_picture);  // natural size from the top-left corner, cut at the rectangle
    }
}

// ---- List box ---------------------------------------------------------------------------------

namespace {

// The one instance of a proxy of the application's style, made when a control first asks for it and
// shared by every control that uses it for the rest of the program; nullptr when the application's
// style cannot be made again by name (the control then keeps the application's style).
template <typename Proxy>
QStyle *sharedProxyStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        if (QStyle *base = QStyleFactory::create(QApplication::style()->name())) {
            style = new Proxy(base);
            style->setParent(qApp);
        }
    }
    return style;
}

// Draws the list's scroll bar as its style does, in bands of fewer than 96 rows. Qt's raster engine
// shares any fill of 96 rows or more out to a pool of threads, one per processor core, which it
// starts on first use; a tall scroll bar is the only such fill in the index window, so drawn whole it
// would start (and, at the end, join) all those threads for one small gradient.
// A painter that scales gets the bar drawn whole, at the device's own resolution.
class BandedScrollBarStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    static constexpr int band = 95;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *opt, QPainter *p, const QWidget *w) const override
    {
        const QRect r = opt->rect;
        if (control != CC_ScrollBar || r.height() <= band || r.width() <= 0
            || p->deviceTransform().type() > QTransform::TxTranslate) {
            QProxyStyle::drawComplexControl(control, opt, p, w);
            return;
        }
        QImage part(r.width(), band, QImage::Format_ARGB32_Premultiplied);
        for (int top = r.top(); top <= r.bottom(); top += band) {
            part.fill(Qt::transparent);
            QPainter partPainter(&part);
            partPainter.setRenderHints(p->renderHints());
            partPainter.translate(-r.left(), -top);
            QProxyStyle::drawComplexControl(control, opt, &partPainter, w);
            partPainter.end();
            p->drawImage(QPoint(r.left(), top), part, QRect(0, 0, r.width(), std::min(band, r.bottom() + 1 - top)));
        }
    }
};

}  // namespace

ListControl::ListControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QListWidget(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    if (QStyle *barStyle = sharedProxyStyle<BandedScrollBarStyle>())
        verticalScrollBar()->setStyle(barStyle);
    setFocusPolicy(Qt::StrongFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applyGeometry();
    QObject::connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0)
            m_form->raiseClick(this);
    });
}

void ListControl::focusInEvent(QFocusEvent *e)
{
    // Taking the focus selects no line: the first arrow key does.
    const bool hadCurrent = currentIndex().isValid();
    m_filling = true;
    QListWidget::focusInEvent(e);
    if (!hadCurrent && currentIndex().isValid())
        setCurrentIndex(QModelIndex());
    m_filling = false;
    viewport()->update();  // the focus mark shows
}

void ListControl::focusOutEvent(QFocusEvent *e)
{
    QListWidget::focusOutEvent(e);
    viewport()->update();  // the focus mark goes
}

int ListControl::lastWholeLineShown() const
{
    const int height = viewport()->height();
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return -1;
    int row = top.row();
    while (row + 1 < count() && visualRect(model()->index(row + 1, 0)).bottom() < height)
        ++row;
    return row;
}

QModelIndex ListControl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // With a line selected, the keys move as the view moves them: the arrows a line, Page Down to the
    // last line of the page that begins at the selection, Page Up to the first line of the page that
    // ends there, Home and End to the first and the last line. With none selected (after every
    // reading of the lines), End takes the last line and Page Down the last line shown whole; every
    // other key the first line.
    if (currentIndex().isValid() || count() == 0)
        return QListWidget::moveCursor(action, modifiers);
    int row = 0;
    if (action == MoveEnd)
        row = count() - 1;
    else if (action == MovePageDown)
        row = std::max(0, lastWholeLineShown());
    return model()->index(row, 0);
}

void ListControl::scrollContentsBy(int dx, int dy)
{
    QListWidget::scrollContentsBy(dx, dy);
    if (hasFocus() && !currentIndex().isValid())
        viewport()->update();  // the focus mark goes to the new first line shown
}

void ListControl::paintEvent(QPaintEvent *e)
{
    QListWidget::paintEvent(e);
    // While the list has the focus and no line is selected, the style's focus frame marks the first
    // line shown (the place of the first line in an empty list); a selected line has its own.
    if (!hasFocus() || currentIndex().isValid())
        return;
    QRect line(0, 0, viewport()->width(), lineHeightPixels());
    if (const QModelIndex top = indexAt(QPoint(0, 0)); top.isValid())
        line = visualRect(top);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = line;
    focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item | QStyle::State_HasFocus;
    focus.backgroundColor = palette().color(QPalette::Base);
    QPainter p(viewport());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
}

void ListControl::clearLines()
{
    m_filling = true;
    clear();
    m_filling = false;
}

void ListControl::addLine(const QString &text)
{
    m_filling = true;
    addItem(text);
    m_filling = false;
}

int ListControl::lineHeightPixels() const
{
    // What the item delegate asks of the style for a line of text in the list's font.
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.features |= QStyleOptionViewItem::HasDisplay;
    opt.text = QStringLiteral("Xg");
    return std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), this).height() + spacing());
}

int ListControl::wholeLineHeightPixels(int pixels) const
{
    const int frame = 2 * frameWidth();
    const int line = lineHeightPixels();
    if (pixels <= frame)
        return std::max(0, pixels);
    return frame + ((pixels - frame) / line) * line;
}

int ListControl::heightTw() const
{
    // The height the list really has, in twips: whole lines and its border.
    // Never more pixels than the twips given allow, whatever the rounding of the edges.
    const int requested = std::min(twipsToPixels(m_top + m_height) - twipsToPixels(m_top), m_height / 15);
    return wholeLineHeightPixels(requested) * 15;
}

void ListControl::setHeightTw(int v)
{
    m_height = std::max(0, v);
    applyGeometry();
}

// ---- Frame ------------------------------------------------------------------------------------

FrameControl::FrameControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QFrame(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(def.borderStyle == 0 ? QFrame::NoFrame : QFrame::Box);
    if (def.backColor) {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, resolveColor(*def.backColor, pal));
        setPalette(pal);
    }
    applyGeometry();
}

// ---- Timer ------------------------------------------------------------------------------------

TimerControl::TimerControl(FormWindow *form, const ControlDef &def) : Control(form, def)
{
    m_timer.setInterval(def.interval);
    m_timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
}

void TimerControl::tick() { m_form->raiseTimer(this); }

// ---- Media player -----------------------------------------------------------------------------

namespace {
int answerWait = 2000;
}

int MediaPlayerControl::answerWaitMs() { return answerWait; }
void MediaPlayerControl::setAnswerWaitMs(int ms) { answerWait = ms; }

MediaPlayerControl::MediaPlayerControl(FormWindow *form, const ControlDef &def, QWidget *parent)
    : QWidget(parent), Control(form, def)
{
    setupCommon(this, this, def, form->definition());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(40, 40, 40));
    pal.setColor(QPalette::WindowText, QColor(230, 230, 230));
    setPalette(pal);
    m_volume = def.player.value(QStringLiteral("volume"), 50).toInt();
    m_autoStart = def.player.value(QStringLiteral("autoStart"), true).toBool();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    m_play = new QToolButton(this);
    m_play->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_stop = new QToolButton(this);
    m_stop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    m_stop->setToolTip(QObject::tr("Stop"));
    m_position = new QSlider(Qt::Horizontal, this);
    m_position->setToolTip(QObject::tr("Position"));
    m_reason = new QLabel(this);
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_reason->hide();
    m_volumeSlider = new QSlider(Qt::Horizontal, this);
    m_volumeSlider->setRange(0, 100);
    m_volumeSlider->setValue(m_volume);
    m_volumeSlider->setMaximumWidth(50);
    m_volumeSlider->setToolTip(QObject::tr("Volume"));
    layout->addWidget(m_play);
    layout->addWidget(m_stop);
    layout->addWidget(m_position, 1);
    layout->addWidget(m_reason, 1);
    layout->addWidget(m_volumeSlider);
    setFocusProxy(m_play);
    setFocusPolicy(Qt::StrongFocus);

    m_answerWait.setSingleShot(true);
    QObject::connect(&m_answerWait, &QTimer::timeout, this,
                     [this] { setState(State::Unavailable, QObject::tr("Sound not ready")); });
    QObject::connect(m_play, &QToolButton::clicked, this, [this] {
        if (m_playing)
            post([](sound::Output &e) { e.pause(); });
        else
            post([](sound::Output &e) { e.play(); });
    });
    QObject::connect(m_stop, &QToolButton::clicked, this, [this] { post([](sound::Output &e) { e.stop(); }); });
    QObject::connect(m_volumeSlider, &QSlider::valueChanged, this, [this](int v) {
        m_volume = v;
        post([v](sound::Output &e) { e.setVolume(v / 100.0f); });
    });
    QObject::connect(m_position, &QSlider::sliderMoved, this, [this](int ms) {
        post([ms](sound::Output &e) { e.setPosition(ms); });
    });
    updateButtons();
    applyGeometry();
}

MediaPlayerControl::~MediaPlayerControl() = default;  // the line goes with its child objects, and never waits

void MediaPlayerControl::post(std::function<void(sound::Output &)> call)
{
    if (m_line)
        m_line->call(std::move(call));
}

void MediaPlayerControl::setState(State s, const QString &reason)
{
    m_state = s;
    if (s != State::Opening)
        m_answerWait.stop();
    m_reason->setText(reason);
    updateButtons();
}

void MediaPlayerControl::updateButtons()
{
    const bool ready = m_state == State::Ready;
    const bool unavailable = m_state == State::Unavailable;
    m_play->setEnabled(ready);
    m_stop->setEnabled(ready);
    m_position->setEnabled(ready);
    // Why nothing can play takes the place of the position and the volume, which need an output: so
    // it reads whole also on the narrowest bar.
    m_position->setVisible(!unavailable);
    m_volumeSlider->setVisible(!unavailable);
    m_reason->setVisible(unavailable);
    m_play->setIcon(style()->standardIcon(m_playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    m_play->setToolTip(unavailable ? m_reason->text()
                       : m_state == State::Opening ? QObject::tr("Opening the sound output")
                       : m_playing ? QObject::tr("Pause") : QObject::tr("Play"));
}

void MediaPlayerControl::setUrl(const QString &path)
{
    m_url = path;
    if (path.isEmpty())
        return;
    if (!m_line) {
        m_line = new sound::Line(this);
        QObject::connect(m_line, &sound::Line::opened, this, [this](const QString &reason) {
            setState(reason.isEmpty() ? State::Ready : State::Unavailable, reason);
            if (reason.isEmpty() && m_autoStart)
                post([](sound::Output &e) { e.play(); });
        });
        QObject::connect(m_line, &sound::Line::durationChanged, this, [this](qint64 d) { m_position->setRange(0, int(d)); });
        QObject::connect(m_line, &sound::Line::positionChanged, this, [this](qint64 p) {
            if (!m_position->isSliderDown())
                m_position->setValue(int(p));
        });
        QObject::connect(m_line, &sound::Line::playingChanged, this, [this](bool playing) {
            m_playing = playing;
            updateButtons();
        });
    }
    if (m_state != State::Ready)
        setState(State::Opening);
    m_answerWait.start(answerWait);
    const QUrl file = QUrl::fromLocalFile(path);
    const float volume = m_volume / 100.0f;
    post([file, volume](sound::Output &e) { e.open(file, volume); });
}

}  // namespace forms
