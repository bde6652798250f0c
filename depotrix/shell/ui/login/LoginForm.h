#pragma once

class QComboBox;
class QDialog;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What both login windows show: the rows 帐套名称, 登录名称 and 登录密码 of the given editors, the
// progress line below them, and 登录 (the default), 退出 and 帐套 in a row of buttons a window may add
// to. Laid out on `dialog`; the editors are made first, so that they come first in the tab order.
struct LoginForm {
    LoginForm(QDialog *dialog, QComboBox *accountSets, QWidget *loginName, QLineEdit *password);

    QVBoxLayout *layout;
    QFormLayout *rows;
    QLabel *progress;
    QHBoxLayout *buttons;
    QPushButton *login;
    QPushButton *exit;
    QPushButton *registry;
};
