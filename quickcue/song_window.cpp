#include "quickcue/song_window.h"

#include "platform/folders.h"
#include "platform/widgets/placed.h"
#include "quickcue/clip_layout.h"
#include "quickcue/message_box.h"
#include "quickcue/song_texts.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

namespace quickcue {
namespace {

// The file type filter as the windows have always given it.
constexpr const char* kMp3Filter = "mp3（*.mp3）|*.mp3";

// The windows are laid out for an outer height of 250 with a classic fixed frame.
constexpr int kOuterHeight = 250;
constexpr QPoint kDesignPlace(50, 50);

using platform::widgets::Place;

QLabel* Label(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h) {
    auto* label = Place(parent, new QLabel(text), name, x, y, w, h);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Holds the box to its byte limit while the operator types, pastes or drops text; text set by
// the program (a stored short name) is taken as it is.
void LimitShortName(QLineEdit* box) {
    // The box's text before and after its latest change. An edit announces itself (textEdited)
    // just before the change (textChanged) in Qt 6, so the text before an edit is the one now
    // recorded as current; the other order is handled as well.
    auto texts = std::make_shared<std::pair<QString, QString>>();
    QObject::connect(box, &QLineEdit::textChanged, box, [box, texts] {
        // The box's own text: a correction made by the handler below may already stand.
        texts->first = texts->second;
        texts->second = box->text();
    });
    QObject::connect(box, &QLineEdit::textEdited, box, [box, texts](const QString& text) {
        const QString& before = texts->second == text ? texts->first : texts->second;
        const QByteArray after = text.toUtf8();
        const ShortNameEdit kept =
            LimitShortNameEdit(before.toStdString(), std::string(after.constData(), after.size()));
        if (kept.text == std::string_view(after.constData(), after.size())) return;
        box->setText(QString::fromStdString(kept.text));
        box->setCursorPosition(QString::fromStdString(kept.text.substr(0, kept.cursor)).size());
    });
}

}  // namespace

Mp3FileDialog::Mp3FileDialog()
    : nameFilter_(QString::fromStdString(QtNameFilter(kMp3Filter))),
      initialFolder_(QString::fromStdString(platform::DocumentsFolder())) {}

QString Mp3FileDialog::show(QWidget* parent) {
    QFileDialog dialog(parent, QString(), initialFolder_, nameFilter_);
    dialog.setObjectName(QStringLiteral("通用对话框1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The list shows the description only, as it was written.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!fileName_.isEmpty()) dialog.selectFile(fileName_);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        fileName_ = dialog.selectedFiles().constFirst();
    return fileName_;
}

SongWindow::SongWindow(const Shape& shape, PlayerDatabase& db, const PlayerFiles& files,
                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      db_(db),
      files_(files) {
    setObjectName(QString::fromUtf8(shape.objectName));
    setWindowTitle(QString::fromUtf8(shape.title));
    const Size client = ClientSize({shape.outerWidth, kOuterHeight});
    setFixedSize(client.width, client.height);
    move(kDesignPlace);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);

    Label(this, "标签1", QStringLiteral("简称："), 8, 24, 40, 24);
    shortNameEdit_ = Place(this, new QLineEdit, "编辑框_简称", 51, 24, 83, 20);
    Label(this, "标签3", QStringLiteral("说明：简称 最多四个汉字或是8个字符"), 144, 24, 208, 24);
    Label(this, "标签2", QStringLiteral("全称："), 8, 64, 40, 24);
    fullNameEdit_ = Place(this, new QLineEdit, "编辑框_全称", 51, 64, shape.fullNameWidth, 20);
    Label(this, "标签4", QStringLiteral("调用名称："), 8, 96, 66, 24);
    callNameLabel_ = Label(this, "标签_调用时的名称", {}, 74, 96, shape.callNameWidth, 24);
    auto* chooseAgainButton = Place(this, new QPushButton(QStringLiteral("重新选择音乐")),
                                    "按钮_重新选择音乐", 48, 152, 80, 32);
    confirmButton_ = Place(this, new QPushButton(QString::fromUtf8(shape.confirmCaption)),
                           shape.confirmName, 152, 152, 80, 32);
    auto* closeButton =
        Place(this, new QPushButton(QStringLiteral("关闭")), "按钮_销毁", 256, 152, 80, 32);
    // Enter in a box must not press a button behind the operator's back.
    for (QPushButton* button : {chooseAgainButton, confirmButton_, closeButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    LimitShortName(shortNameEdit_);
    connect(fullNameEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        callNameLabel_->setText(QString::fromStdString(FileNamePart(text.toStdString())));
    });
    connect(chooseAgainButton, &QPushButton::clicked, this, [this] { chooseMusic(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
}

bool SongWindow::chooseMusic() {
    const QString fileName = musicDialog_.show(this);
    fullNameEdit_->setText(fileName);
    callNameLabel_->setText(QString::fromStdString(FileNamePart(fileName.toStdString())));
    if (fileName.isEmpty()) {
        close();
        return false;
    }
    shortNameEdit_->setFocus();
    return true;
}

QString SongWindow::callName() const {
    return callNameLabel_->text();
}

QString SongWindow::fullName() const {
    return fullNameEdit_->text();
}

QString SongWindow::shortName() const {
    return shortNameEdit_->text();
}

void SongWindow::showTexts(const QString& fullName, const QString& shortName,
                           const QString& callName) {
    fullNameEdit_->setText(fullName);
    shortNameEdit_->setText(shortName);
    callNameLabel_->setText(callName);
}

bool SongWindow::refuseMissingInput() {
    if (!InputMissing(fullNameEdit_->text().toStdString(), shortNameEdit_->text().toStdString()))
        return false;
    shortNameEdit_->clear();
    Inform(QString::fromUtf8(messages::kMissingInput));
    shortNameEdit_->setFocus();
    return true;
}

void SongWindow::clearTexts() {
    fullNameEdit_->clear();
    shortNameEdit_->clear();
    callNameLabel_->clear();
}

}  // namespace quickcue
