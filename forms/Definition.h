#pragma once
// Window definitions: the data every window of the programs is built from.
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace forms {

enum class ControlType { Label, TextBox, CommandButton, Image, ListBox, Frame, Timer, MediaPlayer };
QString controlTypeName(ControlType t);

struct FontDef {
    QString name = QStringLiteral("MS Sans Serif");
    double size = 8.25;  // points; shown at 96 dots per inch
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    bool operator==(const FontDef &) const = default;
};

// A stored colour: &H00BBGGRR& or a system colour &H800000nn&.
struct ColorValue {
    quint32 raw = 0x00FFFFFF;
    bool isSystem() const { return (raw & 0x80000000u) != 0; }
    int systemIndex() const { return int(raw & 0xFF); }
    QColor rgb() const { return QColor(int(raw & 0xFF), int((raw >> 8) & 0xFF), int((raw >> 16) & 0xFF)); }
    bool operator==(const ColorValue &) const = default;
};
std::optional<ColorValue> parseColor(const QString &text);

struct ControlDef {
    QString name;
    int index = -1;  // -1: not a member of a control array
    ControlType type = ControlType::Label;
    int left = 0, top = 0, width = 0, height = 0;
    bool hasRect = true;  // a timer has no rectangle
    int tabIndex = -1;
    QStringList events;
    QString caption;
    std::optional<ColorValue> backColor, foreColor;
    bool visible = true;
    int alignment = 0;
    bool autoSize = false;
    std::optional<FontDef> font;
    QString picture;  // asset id
    bool stretch = false;
    int interval = 0;
    int borderStyle = 1;
    QVariantMap player;
    QList<ControlDef> children;

    bool isArrayMember() const { return index >= 0; }
    QString displayName() const;  // "Text1(3)" or "Label7"
};

struct FormDef {
    QString file;  // where it was read from, for messages
    QString form;
    QString caption;
    int clientWidth = 0, clientHeight = 0;
    ColorValue backColor;
    bool maximized = false;
    bool maxButton = true;
    FontDef font;
    QStringList events;
    // The `handler` object as written: what the window's own handlers are told (read and checked by the
    // layer that makes those handlers; the window runtime does not look inside).
    QJsonObject handler;
    QList<ControlDef> controls;  // drawing order

    // Every control record, frame children after their frame, in record order.
    QList<const ControlDef *> allControls() const;
    const ControlDef *find(const QString &name, int index = -1) const;
};

struct ReadResult {
    std::optional<FormDef> def;
    QStringList errors;  // each names the file and, where it can, the control
};

// Setting substitution in captions: ${NAME} -> value.
void setCaptionSetting(const QString &name, const QString &value);
QString expandSettings(const QString &text);

ReadResult readDefinition(const QByteArray &json, const QString &fileName);
ReadResult readDefinitionFile(const QString &path);

}  // namespace forms
