/*
 * Warns, with the common notice caption, when the company's full name, address or phone is empty,
 * and returns false only when all three are set.
 */
#include "depotrix/shell/printing/CompanyInfoCheck.h"

#include "common/NoticeCaption.h"

bool checkCompanyInfo(const AccountSetSettings &state, MessageSink &messages)
{
    if (!state.companyFullName.isEmpty() && !state.companyAddress.isEmpty() && !state.companyPhone.isEmpty())
        return false;
    Message message;
    message.text = QStringLiteral("请先在[系统维护->帐套选项->常规]中设置本单位的全称、简称、地址及电话！");
    message.caption = kNoticeCaption;
    message.icon = MsgIcon::Warning;
    messages.show(message);
    return true;
}
