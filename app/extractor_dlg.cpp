#include "app/extractor_dlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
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
        baseX_ = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
        baseY_ = metrics.height();
    }

    int X(int units) const { return (units * baseX_ + 2) / 4; }
    int Y(int units) const { return (units * baseY_ + 4) / 8; }
    QRect Rect(int x, int y, int width, int height) const {
        return QRect(X(x), Y(y), X(width), Y(height));
    }

private:
    int baseX_ = 0;
    int baseY_ = 0;
};

std::string LocalPath(const QString& text) { return QFile::encodeName(text).toStdString(); }

QString FromLocalPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The picker's filter: the model's entries, in order, each label naming its own pattern.
QString RomFilter() {
    QStringList entries;
    for (const Model::FileFilter& filter : Model::kRomFilters)
        entries << QString::fromLatin1(filter.label);
    return entries.join(QStringLiteral(";;"));
}

// The one local file a drop carries, or an empty text: several files, a folder or anything else
// is not an image to take.
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().front();
    if (!url.isLocalFile()) return {};
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isDir()) return {};
    return path;
}

QMessageBox::Icon BoxIcon(Model::Icon icon) {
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

// Keeps the wait cursor up while it lives, so that it goes away on every way out.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

CExtractorDlg::CExtractorDlg(QWidget* parent) : QDialog(parent), prompts_(DefaultPrompts()) {
    setWindowTitle(QString::fromLatin1(kCaption));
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
        if (!extraButton.isEmpty()) extra = box.addButton(extraButton, QMessageBox::AcceptRole);
        // OK stays the answer to Enter and Escape.
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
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
    const DialogUnits units(font());
    setFixedSize(units.X(kDialogWidth), units.Y(kDialogHeight));

    versions_ = new QButtonGroup(this);
    QWidget* previous = nullptr;
    for (const ControlTemplate& control : kControls) {
        const QString text = QString::fromLatin1(control.text);
        QWidget* widget = nullptr;
        switch (control.kind) {
        case ControlKind::Label: {
            auto* label = new QLabel(text, this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case ControlKind::Edit:
            widget = new QLineEdit(this);
            // A file dropped on an edit goes to the dialog, like one dropped anywhere else.
            widget->setAcceptDrops(false);
            break;
        case ControlKind::Button:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(text, this);
            button->setDefault(control.kind == ControlKind::DefaultButton);
            widget = button;
            break;
        }
        case ControlKind::Radio: {
            auto* radio = new QRadioButton(text, this);
            versions_->addButton(radio, static_cast<int>(versions_->buttons().size()));
            if (control.styles & kTabStop) versionTabStop_ = versions_->id(radio);
            widget = radio;
            break;
        }
        }
        widget->setObjectName(QString::fromLatin1(control.name));
        QRect rect = units.Rect(control.x, control.y, control.width, control.height);
        // The template's label widths fit its own font; a wider font would cut the colon off.
        // There is room up to the edit column.
        if (control.kind == ControlKind::Label)
            rect.setWidth(std::max(rect.width(), widget->sizeHint().width()));
        widget->setGeometry(rect);
        if (widget->focusPolicy() & Qt::TabFocus) {
            if (previous) setTabOrder(previous, widget);
            previous = widget;
        }
    }

    // Tab order is creation order; the buttons of the version group without the group's tab stop
    // are passed by, and the arrow keys move within the group.
    MoveVersionTabStop();
    connect(versions_, &QButtonGroup::idToggled, this, &CExtractorDlg::MoveVersionTabStop);

    romEdit_ = findChild<QLineEdit*>(QStringLiteral("romEdit"));
    folderEdit_ = findChild<QLineEdit*>(QStringLiteral("folderEdit"));
    connect(findChild<QPushButton*>(QStringLiteral("romBrowse")), &QPushButton::clicked, this,
            &CExtractorDlg::OnBrowseRom);
    connect(findChild<QPushButton*>(QStringLiteral("folderBrowse")), &QPushButton::clicked, this,
            &CExtractorDlg::OnBrowseFolder);
    connect(findChild<QPushButton*>(QStringLiteral("extract")), &QPushButton::clicked, this,
            &CExtractorDlg::OnOK);
    connect(findChild<QPushButton*>(QStringLiteral("close")), &QPushButton::clicked, this,
            &QDialog::reject);
}

void CExtractorDlg::MoveVersionTabStop() {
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

void CExtractorDlg::OnBrowseRom() {
    UpdateData(true);
    const QString path = prompts_.openFile(this, FromLocalPath(m_strRomPath), RomFilter());
    if (path.isEmpty()) return;
    ChooseRom(LocalPath(path));
    UpdateData(false);
}

void CExtractorDlg::OnDropFile(const QString& path) {
    UpdateData(true);
    ChooseRom(LocalPath(path));
    UpdateData(false);
}

void CExtractorDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CExtractorDlg::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    OnDropFile(path);
}

void CExtractorDlg::OnBrowseFolder() {
    UpdateData(true);
    const std::string start = FolderPickerStart(LocalPath(QDir::currentPath()));
    if (start.empty()) return;
    const QString folder =
        prompts_.chooseFolder(this, QString::fromLatin1(kFolderTitle), FromLocalPath(start));
    if (folder.isEmpty()) return;
    m_strFolder = LocalPath(folder);
    UpdateData(false);
}

void CExtractorDlg::OnOK() {
    UpdateData(true);
    const int checked = m_nVersion;
    const ExtractCheck check = CheckExtract();
    // The version the image was identified as: the user sees it checked.
    if (m_nVersion != checked) UpdateData(false);
    switch (check.step) {
    case Step::Tell:
        ShowMessage(QMessageBox::Warning, QString::fromLocal8Bit(check.text));
        return;
    case Step::Ask:
        if (!prompts_.question(this, QString::fromLatin1(kCaption),
                               QString::fromLocal8Bit(check.text)))
            return;
        break;
    case Step::Run:
        break;
    }
    Outcome outcome;
    {
        // Released before the box shows, so that the box gets the ordinary cursor.
        const WaitCursor wait;
        outcome = Extract();
    }
    const QString showFiles = outcome.showFiles ? QString::fromLatin1(kShowFiles) : QString();
    const bool showFilesPressed =
        ShowMessage(BoxIcon(outcome.icon), QString::fromLocal8Bit(outcome.text), showFiles);
    if (!outcome.showFiles || !showFilesPressed) return;
    const std::string failure = ShowFiles();
    if (!failure.empty()) ShowMessage(QMessageBox::Critical, QString::fromLocal8Bit(failure));
}

bool CExtractorDlg::ShowMessage(QMessageBox::Icon icon, const QString& text,
                                const QString& extraButton) {
    return prompts_.message(this, icon, QString::fromLatin1(kCaption), text, extraButton);
}
