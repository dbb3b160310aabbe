#pragma once

#include "db/Connection.h"
#include "report/publish/FtpClient.h"
#include "report/query/SummaryQuery.h"
#include "report/query/VisitQuery.h"

#include <QMainWindow>

#include <functional>

class Browser;
class ErrorDisplay;
class FormButton;
class FormLabel;
class LabeledEdit;
class MessageDisplay;
class QAction;
class QComboBox;
class QMenuBar;
class QShowEvent;
class QString;
struct Settings;

// The main window: the entries of the database server's address and port, the
// competence selectors, the category selector, the two command buttons, the step
// labels, the contact label and the menu bar with "Notas da Versão". It holds no logic
// of its own beyond opening the two addresses; its handlers pass the entries' texts,
// as shown, to the commands. Every handler runs guarded: a failure leaving it goes to
// the error display and the window carries on. Sizes are in 96-DPI units.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // What the window works with; every reference must outlive the window.
    struct Services {
        const Settings& settings;
        MessageDisplay& messages;
        ErrorDisplay& errors;
        Browser& browser;
        // The connect command, with the texts of edIp and edPorta; empty: the
        // program's own on `conexao`.
        std::function<void(const QString& ip, const QString& port)> connect;
        // The report command, with the texts of edMes and edAno; empty: the
        // program's own on `qr` and `ftp`.
        std::function<void(const QString& month, const QString& year)> report;
    };

    explicit TForm1(Services services, QWidget* parent = nullptr);
    ~TForm1() override;

    Connection conexao;
    VisitQuery qr{conexao};
    // The data source of the query: nothing reads through it.
    const VisitQuery& ds = qr;
    FormButton* Button4;
    QComboBox* edAno;
    QComboBox* edMes;
    FormLabel* Label2;
    FormLabel* Label3;
    FtpClient ftp;
    FormLabel* Label1;
    LabeledEdit* edIp;
    LabeledEdit* edPorta;
    FormButton* Conectar;
    FormLabel* Label4;
    FormLabel* Label5;
    FormLabel* Label6;
    QComboBox* ComboBox1;
    FormLabel* Label7;
    FormLabel* Label8;
    QMenuBar* MainMenu1;
    QAction* NotasdaVerso1;

    void Button4Click();
    void Label1Click();
    void ConectarClick();
    void NotasdaVerso1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The constructor's steps, in order.
    void createControls(QWidget* client);
    void createMenu();
    void nameObjects();
    void orderTabs();
    void connectHandlers();

    void runConnect(const QString& ip, const QString& port);
    void runReport(const QString& month, const QString& year);

    Services services_;
    // The summary's statements, kept prepared beside the query's for the next report.
    SummaryQuery summaryQuery_{conexao};
    bool placed_ = false;
};

// The program's one main window, created at start-up.
extern TForm1* Form1;
