#pragma once

#include <QMainWindow>
#include <QStringList>

#include <memory>

class Autostart;
class DailyBackup;
class IniFile;
class IpServiceClient;
class MessageSink;
class PublishingService;
class QAction;
class QLabel;
class QLineEdit;
class QSystemTrayIcon;

// Beaconry's window: start/stop, password, options and about, the host's address, and the status
// panels (service state, last publishing message, last backup failure). With a system tray it hides
// to the tray on minimise or close; without one it stays an ordinary window that closes the program
// after asking.
class BeaconryWindow : public QMainWindow {
    Q_OBJECT
public:
    BeaconryWindow(const QString &programFolder, IniFile &settings, const IpServiceClient &client,
                   const Autostart &autostart, QStringList autostartArguments, QWidget *parent = nullptr);
    ~BeaconryWindow() override;

    PublishingService &publisher() { return *m_publisher; }
    DailyBackup &backup() { return *m_backup; }
    bool hasTray() const { return m_tray != nullptr; }
    // Starts the loop when an account is set; without one the window is shown.
    void startAtLaunch();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void toggleService();
    void showOptions();
    void showPasswordDialog();
    void showAbout();
    void requestExit();
    void refresh();
    void configureBackup();
    void restoreFromTray();
    void buildTray();

    IniFile &m_settings;
    const IpServiceClient &m_client;
    const Autostart &m_autostart;
    QStringList m_autostartArguments;
    std::unique_ptr<MessageSink> m_messages;
    PublishingService *m_publisher;
    DailyBackup *m_backup;
    QAction *m_cmd;
    QAction *m_trayCmd = nullptr;
    QLineEdit *m_address;
    QLabel *m_statePanel;
    QLabel *m_publishPanel;
    QLabel *m_backupPanel;
    QSystemTrayIcon *m_tray = nullptr;
    bool m_exiting = false;
};
