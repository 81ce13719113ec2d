/*
 * Qt side of the dialog: implements ExtractorDialogView with widgets built from the model's
 * kControls. Positions are scaled from dialog units by the dialog's font. DoDataExchange moves
 * data between the widgets and the three members. Clicks and single-file drops go to the model,
 * and the model's requests for pickers and boxes go through the replaceable Prompts. Paths cross
 * between QString and std::string in the local 8-bit file-name encoding. Message texts are read as
 * local 8-bit and the caption as Latin-1.
 */
#include "app/extractor_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

#include <algorithm>

namespace {

using Model = ExtractorDialogModel;

// Dialog units scale with the dialog's font: a horizontal unit is a quarter of the average width
// of the Latin letters, a vertical one an eighth of the character height.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font) {
        const QFontMetrics metrics(font);
        const QString letters =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        // Advancing the 52 letters and dividing by 26 gives twice the average width, and +1 then
        // /2 rounds it. For example, 364 px gives 14, then (14+1)/2 = 7.
        baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
        baseY_ = metrics.height();
    }

    // The +2 and +4 round to the nearest pixel. With baseX 7, X(158) = (1106+2)/4 = 277. With a
    // height of 16, Y(81) = (1296+4)/8 = 162.
    int X(int units) const { return (units * baseX_ + 2) / 4; }
    int Y(int units) const { return (units * baseY_ + 4) / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(width), Y(height));
    }

private:
    int baseX_ = 0;
    int baseY_ = 0;
};

// encodeName and decodeName use the local 8-bit file-name encoding, the same one the model's paths
// are in.
std::string LocalPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

QString FromLocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The picker's filter: the model's entries, in order, each label naming its own pattern.
QString RomFilter() {
    // Only the labels are joined. The Qt file dialog takes each entry's pattern from the
    // parentheses in its label.
    QStringList entries;
    for (const Model::FileFilter& filter : Model::kRomFilters)
        entries << QString::fromLatin1(filter.label);
    return entries.join(QStringLiteral(";;"));
}

// The one local file a drop carries, or an empty text: several files, a folder or anything else
// is not an image to take.
QString DroppedFile(const QMimeData* data) {
    // Returns empty for null data, data with no URLs, or more than one URL.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    // A folder is refused even when it is local.
    if (QFileInfo(path).isDir()) return {};
    return path;
}

QMessageBox::Icon BoxIcon(Model::Icon icon) {
    // Error maps to Critical, and so would any value outside the three cases.
    switch (icon) {
    case Model::Icon::Information:
        return QMessageBox::Information;
    case Model::Icon::Warning:
        return QMessageBox::Warning;
    case Model::Icon::Error:
        break;
    }
    return QMessageBox::Critical;
}

}  // namespace

// prompts_ is set before any control exists. UpdateData(false) must come after CreateControls,
// since DoDataExchange uses romEdit_ and folderEdit_. It loads the initial members (empty paths,
// -1) into the widgets.
CExtractorDlg::CExtractorDlg(QWidget* parent) : QDialog(parent), prompts_(DefaultPrompts()) {
    setWindowTitle(QString::fromLatin1(Model::kCaption));
    setAcceptDrops(true);
    CreateControls();
    UpdateData(false);
}

CExtractorDlg::~CExtractorDlg() = default;

CExtractorDlg::Prompts CExtractorDlg::DefaultPrompts() {
    Prompts prompts;
    prompts.openFile = [](QWidget* parent, const QString& start, const QString& filter) {
        // getOpenFileName only returns a file that exists.
        return QFileDialog::getOpenFileName(parent, QString(), start, filter);
    };
    prompts.chooseFolder = [](QWidget* parent, const QString& title, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    };
    prompts.message = [](QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                         const QString& text, const QString& extraButton) {
        QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
        QPushButton* extra = nullptr;
        // With AcceptRole the extra button also closes the box.
        if (!extraButton.isEmpty()) extra = box.addButton(extraButton, QMessageBox::AcceptRole);
        // OK stays the answer to Enter and Escape.
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
        // Returns true only when the extra button was the one clicked. Without an extra button the
        // result is always false.
        return extra && box.clickedButton() == extra;
    };
    prompts.question = [](QWidget* parent, const QString& caption, const QString& text) {
        // No is the default: Enter changes nothing.
        return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    };
    return prompts;
}

void CExtractorDlg::CreateControls() {
    // Sizes are fixed from the font the dialog has at this point.
    const DialogUnits units(font());
    setFixedSize(units.X(Model::kDialogWidth), units.Y(Model::kDialogHeight));

    // The group is a child of the dialog, so the dialog deletes it.
    versions_ = new QButtonGroup(this);
    QWidget* previous = nullptr;
    for (const Model::ControlTemplate& control : Model::kControls) {
        const QString text = QString::fromLatin1(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case Model::ControlKind::Label: {
            auto* label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case Model::ControlKind::Edit:
            widget = new QLineEdit(this);
            // A file dropped on an edit goes to the dialog, like one dropped anywhere else.
            widget->setAcceptDrops(false);
            break;
        case Model::ControlKind::Button:
        case Model::ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, this);
            button->setDefault(control.kind == Model::ControlKind::DefaultButton);
            widget = button;
            break;
        }
        case Model::ControlKind::Radio: {
            auto* radio = new QRadioButton(text, this);
            // Each radio's id is the number of buttons added before it: 0 for the first, 1 for the
            // second. This matches the template order and so m_nVersion.
            versions_->addButton(radio, static_cast<int>(versions_->buttons().size()));
            // Remembers the id of the template's radio that carries kTabStop. It holds the group's
            // tab stop while no button is checked.
            if (control.styles & Model::kTabStop) versionTabStop_ = versions_->id(radio);
            widget = radio;
            break;
        }
        }
        widget->setObjectName(QString::fromLatin1(control.name));
        QRect rect = units.Rect(control.x, control.y, control.width, control.height);
        // The template's label widths fit its own font; a wider font would cut the colon off.
        // There is room up to the edit column.
        if (control.kind == Model::ControlKind::Label)
            rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
        widget->setGeometry(rect);
        // Labels take no Tab focus and stay out of the chain. Radios are linked here, and
        // MoveVersionTabStop then takes Tab focus from all of them but one.
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previous) setTabOrder(previous, widget);
            previous = widget;
        }
    }

    // Tab order is creation order; the buttons of the version group without the group's tab stop
    // are passed by, and the arrow keys move within the group.
    MoveVersionTabStop();
    // idToggled fires on checking and unchecking alike, so the tab stop follows every change,
    // including those made by DoDataExchange.
    connect(versions_, &QButtonGroup::idToggled, this, &CExtractorDlg::MoveVersionTabStop);

    // These lookups rely on the name fields of kControls. A renamed template entry would leave a
    // null pointer here.
    romEdit_ = findChild<QLineEdit*>(QStringLiteral("romEdit"));
    folderEdit_ = findChild<QLineEdit*>(QStringLiteral("folderEdit"));
    connect(findChild<QPushButton*>(QStringLiteral("romBrowse")), &QPushButton::clicked, this,
            &CExtractorDlg::OnBrowseRom);
    connect(findChild<QPushButton*>(QStringLiteral("folderBrowse")), &QPushButton::clicked, this,
            &CExtractorDlg::OnBrowseFolder);
    connect(findChild<QPushButton*>(QStringLiteral("extract")), &QPushButton::clicked, this,
            &CExtractorDlg::OnOK);
    // Close rejects the dialog; no command of the model runs.
    connect(findChild<QPushButton*>(QStringLiteral("close")), &QPushButton::clicked, this,
            &QDialog::reject);
}

void CExtractorDlg::MoveVersionTabStop() {
    // With no button checked the holder is versionTabStop_, which is 0. With US checked it is 1.
    // ClickFocus keeps the other buttons clickable while Tab passes them by.
    const int holder = versions_->checkedId() >= 0 ? versions_->checkedId() : versionTabStop_;
    for (QAbstractButton* button : versions_->buttons())
        button->setFocusPolicy(versions_->id(button) == holder ? Qt::StrongFocus : Qt::ClickFocus);
}

void CExtractorDlg::UpdateData(bool save) { DoDataExchange(save); }

void CExtractorDlg::DoDataExchange(bool save) {
    if (save) {
        m_strFolder = LocalPath(folderEdit_->text());
        m_strRomPath = LocalPath(romEdit_->text());
        m_nVersion = versions_->checkedId();  // -1 when neither is checked
        return;
    }
    folderEdit_->setText(FromLocalPath(m_strFolder));
    romEdit_->setText(FromLocalPath(m_strRomPath));
    // An exclusive group keeps one button checked; lift that while clearing both for -1.
    versions_->setExclusive(false);
    for (QAbstractButton* button : versions_->buttons())
        button->setChecked(versions_->id(button) == m_nVersion);
    versions_->setExclusive(true);
}

void CExtractorDlg::OnBrowseRom() { model_.OnBrowseRom(); }

void CExtractorDlg::OnDropFile(const QString& path) { model_.OnDropFile(LocalPath(path)); }

void CExtractorDlg::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that is not accepted here is refused, and Qt then delivers no drop.
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CExtractorDlg::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    // The data is checked again at the drop itself before the model is called.
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    OnDropFile(path);
}

void CExtractorDlg::OnBrowseFolder() { model_.OnBrowseFolder(); }

void CExtractorDlg::OnOK() { model_.OnOK(); }

std::string CExtractorDlg::OpenFile(const std::string& start) {
    // A cancelled picker gives an empty QString. That encodes to an empty path, which the model
    // takes as a cancel.
    return LocalPath(prompts_.openFile(this, FromLocalPath(start), RomFilter()));
}

std::string CExtractorDlg::ChooseFolder(const std::string& title, const std::string& start) {
    return LocalPath(
        prompts_.chooseFolder(this, QString::fromLocal8Bit(title), FromLocalPath(start)));
}

bool CExtractorDlg::Tell(Icon icon, const std::string& text, const std::string& extraButton) {
    // The caption is read as Latin-1, and the model's texts as local 8-bit.
    return prompts_.message(this, BoxIcon(icon), QString::fromLatin1(Model::kCaption),
                            QString::fromLocal8Bit(text), QString::fromLocal8Bit(extraButton));
}

bool CExtractorDlg::Ask(const std::string& text) {
    return prompts_.question(this, QString::fromLatin1(Model::kCaption),
                             QString::fromLocal8Bit(text));
}

void CExtractorDlg::ShowBusy(bool busy) {
    // Override cursors stack, so each set needs exactly one restore. Busy's constructor and
    // destructor supply that pairing.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
