#include "app/Unit1.h"

#include "app/FormButton.h"
#include "app/FormFont.h"
#include "app/FormLabel.h"
#include "app/HandlerGuard.h"
#include "app/LabeledEdit.h"
#include "app/WaitCursor.h"
#include "app/Settings.h"
#include "app/WindowPlacement.h"
#include "common/Version.h"
#include "report/ConnectCommand.h"
#include "report/publish/Browser.h"
#include "report/publish/FtpPublisher.h"
#include "report/ReportCommand.h"
#include "report/file/ReportFileWriter.h"
#include "report/file/SummaryFileWriter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPalette>
#include <QPoint>
#include <QScreen>
#include <QShowEvent>

#include <utility>

TForm1* Form1 = nullptr;

namespace {

const QColor kPureRed(255, 0, 0);
const QColor kPureBlue(0, 0, 255);

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

FormLabel* stepLabel(const QString& text, const QPoint& topLeft, QWidget* parent)
{
    auto* label = new FormLabel(text, topLeft, parent);
    setTextColour(label, kPureRed);
    return label;
}

QComboBox* selector(const QStringList& entries, bool editable, const QRect& geometry, QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(editable);
    // Enter in the entry must not add what was typed to the list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(entries);
    combo->setCurrentIndex(0);
    combo->setGeometry(geometry);
    return combo;
}

} // namespace

TForm1::TForm1(Services services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                              | Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services))
{
    conexao.settings.Password = services_.settings.databasePassword;
    // The program has one thread and its commands block it: while one waits on the
    // database or the FTP server, the window still repaints, and takes no input until
    // the command ends.
    const auto repaint = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    conexao.setWhileWaiting(repaint);
    ftp.setWhileWaiting(repaint);
    ftp.setAccount(services_.settings.ftpAccount());
    if (!services_.connect)
        services_.connect = [this](const QString& ip, const QString& port) { runConnect(ip, port); };
    if (!services_.report)
        services_.report = [this](const QString& month, const QString& year) { runReport(month, year); };

    setWindowTitle(QStringLiteral("Ardenzo - Quorvel  ") + QLatin1StringView(quorvelVersion));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    setPalette(palette);
    setFont(formFont());

    auto* client = new QWidget(this);
    client->setFixedSize(664, 416);
    setCentralWidget(client);
    createControls(client);
    createMenu();
    // The window is as large as the menu bar and the fixed client area, no larger.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    nameObjects();
    orderTabs();
    connectHandlers();
}

// The controls of the client area, where the original form has them.
void TForm1::createControls(QWidget* client)
{
    Button4 = new FormButton(QStringLiteral("Criar Relatório"), client);
    Button4->setGeometry(21, 273, 161, 44);
    edAno = selector({QStringLiteral("2018"), QStringLiteral("2017"), QStringLiteral("2016")}, true,
                     QRect(118, 114, 73, 31), client);
    QStringList months;
    for (int month = 1; month <= 12; ++month)
        months.append(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    edMes = selector(months, true, QRect(22, 115, 73, 31), client);
    Label2 = new FormLabel(QStringLiteral("Ano:"), QPoint(117, 88), client);
    Label3 = new FormLabel(QStringLiteral("Mês:"), QPoint(21, 88), client);

    Label1 = new FormLabel(services_.settings.contactLine, QPoint(152, 354), client);
    setTextColour(Label1, kPureBlue);
    QFont underlined = Label1->font();
    underlined.setUnderline(true);
    Label1->setFont(underlined);
    Label1->setCursor(Qt::PointingHandCursor);

    edIp = new LabeledEdit(QStringLiteral("IP:"), client);
    edIp->setText(QStringLiteral("localhost"));
    edIp->setGeometry(24, 34, 161, 31);
    edPorta = new LabeledEdit(QStringLiteral("Porta:"), client);
    edPorta->setText(QString::number(ConnectionSettings{}.Port));
    edPorta->setGeometry(208, 34, 73, 31);
    Conectar = new FormButton(QStringLiteral("Conectar"), client);
    Conectar->setGeometry(304, 32, 97, 33);
    Label4 = stepLabel(QStringLiteral("1. Clique em conectar"), QPoint(440, 36), client);
    Label5 = stepLabel(QStringLiteral("2. Selecione a competência"), QPoint(232, 117), client);
    Label6 = new FormLabel(QStringLiteral("Ano:"), QPoint(23, 168), client);
    ComboBox1 = selector({QStringLiteral("AGENTES DE SAÚDE")}, false, QRect(24, 194, 209, 31), client);
    Label7 = stepLabel(QStringLiteral("3. Selecione os profissionais"), QPoint(272, 197), client);
    Label8 = stepLabel(QStringLiteral("4. Clique em Criar relatório"), QPoint(216, 282), client);
}

// The menu bar keeps the system's menu font and stays inside the window, above the
// client area, also on desktops with a global menu.
void TForm1::createMenu()
{
    MainMenu1 = menuBar();
    MainMenu1->setNativeMenuBar(false);
    MainMenu1->setFont(QApplication::font(MainMenu1));
    NotasdaVerso1 = new QAction(QStringLiteral("&Notas da Versão"), this);
    MainMenu1->addAction(NotasdaVerso1);
}

// Each object is named as its field, as the tests and accessibility tools find it.
void TForm1::nameObjects()
{
    const std::pair<QObject*, QLatin1StringView> names[] = {
        {this, QLatin1StringView("Form1")},
        {Button4, QLatin1StringView("Button4")},
        {edAno, QLatin1StringView("edAno")},
        {edMes, QLatin1StringView("edMes")},
        {Label2, QLatin1StringView("Label2")},
        {Label3, QLatin1StringView("Label3")},
        {Label1, QLatin1StringView("Label1")},
        {edIp, QLatin1StringView("edIp")},
        {edIp->editLabel(), QLatin1StringView("edIpLabel")},
        {edPorta, QLatin1StringView("edPorta")},
        {edPorta->editLabel(), QLatin1StringView("edPortaLabel")},
        {Conectar, QLatin1StringView("Conectar")},
        {Label4, QLatin1StringView("Label4")},
        {Label5, QLatin1StringView("Label5")},
        {Label6, QLatin1StringView("Label6")},
        {ComboBox1, QLatin1StringView("ComboBox1")},
        {Label7, QLatin1StringView("Label7")},
        {Label8, QLatin1StringView("Label8")},
        {MainMenu1, QLatin1StringView("MainMenu1")},
        {NotasdaVerso1, QLatin1StringView("NotasdaVerso1")},
    };
    for (const auto& [object, name] : names)
        object->setObjectName(QString(name));
}

void TForm1::orderTabs()
{
    QWidget::setTabOrder(Button4, edAno);
    QWidget::setTabOrder(edAno, edMes);
    QWidget::setTabOrder(edMes, edIp);
    QWidget::setTabOrder(edIp, edPorta);
    QWidget::setTabOrder(edPorta, Conectar);
    QWidget::setTabOrder(Conectar, ComboBox1);
    Button4->setFocus();
}

void TForm1::connectHandlers()
{
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Conectar, &QPushButton::clicked, this, &TForm1::ConectarClick);
    connect(Label1, &FormLabel::clicked, this, &TForm1::Label1Click);
    connect(NotasdaVerso1, &QAction::triggered, this, &TForm1::NotasdaVerso1Click);
}

TForm1::~TForm1()
{
    // The query releases its statement while the server connection still exists.
    conexao.close();
}

void TForm1::runConnect(const QString& ip, const QString& port)
{
    ConnectCommand(conexao, services_.messages, QCoreApplication::applicationDirPath()).run(ip, port);
}

void TForm1::runReport(const QString& month, const QString& year)
{
    ReportFileWriter writer(QLocale::system().dateFormat(QLocale::ShortFormat), services_.settings.reportCodePage);
    SummaryFileWriter summaryWriter(services_.settings.reportCodePage);
    FtpPublisher publisher(ftp, services_.browser, services_.settings.siteBaseUrl);
    ReportCommand(qr, writer, summaryQuery_, summaryWriter, publisher, services_.messages).run(month, year);
}

void TForm1::Button4Click()
{
    runGuarded(services_.errors, [this] {
        const WaitCursor working;
        services_.report(edMes->currentText(), edAno->currentText());
    });
}

void TForm1::Label1Click()
{
    runGuarded(services_.errors, [this] { services_.browser.open(services_.settings.siteBaseUrl); });
}

void TForm1::ConectarClick()
{
    runGuarded(services_.errors, [this] {
        const WaitCursor working;
        services_.connect(edIp->text(), edPorta->text());
    });
}

void TForm1::NotasdaVerso1Click()
{
    runGuarded(services_.errors, [this] { services_.browser.open(services_.settings.releaseNotesUrl); });
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    if (const QScreen* monitor = screen())
        move(centredOnDesktop(monitor->virtualGeometry(), frameGeometry().size()));
}
