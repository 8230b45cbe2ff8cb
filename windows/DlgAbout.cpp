#include "windows/DlgAbout.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include <memory>

#include "shell/AppGlobals.h"
#include "shell/HandlerGuard.h"
#include "shell/InterfaceUtils.h"
#include "shell/KxMainFormIcons.h"
#include "shell/Responders.h"
#include "shell/VersionInfo.h"
#include "windows/logic/InfoText.h"

namespace kx {

// Its lines are joined by CR LF like the rest of the about text; FormCreate turns them into plain
// line breaks.
const char* const AboutContactText =
    "Questions, suggestions and error reports are welcome:\r\n"
    "use \"email Kurvex Support\" or \"Kurvex on the Web\" in the Help menu.";

TAboutDlg::TAboutDlg(QWidget* Parent)
    : QDialog(Parent), ProgramIcon(new QLabel(this)), CommentsMemo(new QPlainTextEdit(this)),
      btnOK(new QPushButton(QStringLiteral("Ok"), this))
{
    setObjectName(QStringLiteral("AboutDlg"));
    setWindowTitle(QStringLiteral("About Kurvex"));
    // CustomizeWindowHint turns off the default title-bar buttons, leaving only the title, the
    // system menu and the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setProperty("HelpContext", HelpContext);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setFixedSize(48, 48);
    ProgramIcon->setAlignment(Qt::AlignCenter);
    CommentsMemo->setObjectName(QStringLiteral("CommentsMemo"));
    CommentsMemo->setReadOnly(true);
    CommentsMemo->setFrameShape(QFrame::NoFrame);
    CommentsMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // OK is the default button, so Enter closes the box.
    btnOK->setDefault(true);
    btnOK->setAutoDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgramIcon, 0, Qt::AlignHCenter);
    layout->addWidget(CommentsMemo, 1);
    layout->addWidget(btnOK, 0, Qt::AlignHCenter);
    resize(360, 300);
}

void TAboutDlg::FormCreate()
{
    ProgramIcon->setPixmap(MainIcon().pixmap(48, 48));
    // The box shows plain line breaks; the text itself keeps "\r\n".
    QString text = QString::fromStdString(BuildAboutText());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The plain-text layout centres lines by the document's text option, not by block formats.
    QTextOption centred = CommentsMemo->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    CommentsMemo->document()->setDefaultTextOption(centred);
    CommentsMemo->setPlainText(text);
}

std::string TAboutDlg::BuildAboutText() const
{
    // Falls back to ProgramFileName when AppExeName is empty; the chosen path is what
    // GetBitnessText is given. The title falls back in the same way.
    const std::string program = AppExeName.isEmpty() ? ProgramFileName() : AppExeName.toStdString();
    const QString title = AppTitle.isEmpty() ? QStringLiteral("Kurvex") : AppTitle;
    // The kx:: qualification reaches the free function; an unqualified call here would find this
    // member first.
    return kx::BuildAboutText(title.toStdString(), AppVersion.toStdString(), GetBitnessText(program),
                              VerLegalCopyright.toStdString(), AboutContactText);
}

void ShowAboutDlg()
{
    RunGuarded([] {
        // The unique_ptr owns the dialog inside the guarded call and destroys it when the lambda
        // ends, including when an exception leaves it.
        auto dialog = std::make_unique<TAboutDlg>(MainFormWidget());
        dialog->FormCreate();
        dialog->hide();
        dialog->setFont(MainFormWidget() != nullptr ? MainFormWidget()->font() : MainFormFont().ToQFont());
        // The font is passed down after FormCreate has filled the box, and the OK button is bolded
        // after that pass.
        SetParentFontTree(dialog.get(), true);
        QFont bold = dialog->font();
        bold.setBold(true);
        dialog->btnOK->setFont(bold);
        if (Responders().ModalDialog)
            Responders().ModalDialog(*dialog);
        else
            dialog->exec();
    });
}

}  // namespace kx
