#pragma once

#include "depotrix/accounts/PasswordPrompt.h"

class QWidget;

// A masked input box titled "管理员密码" over `parent`, showing the prompt it is given.
PasswordPrompt administratorPasswordInput(QWidget *parent);
