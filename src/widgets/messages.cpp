/*
 * Routes every message box and error report through one replaceable MessageService. BoxService
 * turns a MessageRequest into a modal QMessageBox, while showMessage, askBeforeDestroying and
 * guarded build requests and send them to whatever current() returns. install() swaps the service
 * through a file-level pointer, and RecordingMessageService answers from its queue instead of
 * showing anything.
 */
#include "widgets/messages.h"

#include "common/error.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <exception>

namespace orvanta {

namespace {

class BoxService : public MessageService {
public:
    MsgResult show(QWidget* parent, const MessageRequest& r) override
    {
        QMessageBox box(parent);
        box.setText(r.text);
        box.setWindowTitle(r.title);
        switch (r.icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        switch (r.buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // Texts go to the buttons the box has, taken in this fixed order, so for YesNoCancel the
        // three texts land on Yes, No and Cancel. Extra texts are ignored, and buttons left
        // without one keep their standard text.
        const QMessageBox::StandardButton order[] = {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No,
                                                     QMessageBox::Cancel};
        qsizetype next = 0;
        for (QMessageBox::StandardButton b : order)
            if (QAbstractButton* button = box.button(b); button && next < r.buttonTexts.size())
                button->setText(r.buttonTexts[next++]);
        // For MsgResult::Ok no default is set, so QMessageBox picks its own.
        switch (r.defaultButton) {
        case MsgResult::Ok: break;
        case MsgResult::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
        case MsgResult::Yes: box.setDefaultButton(QMessageBox::Yes); break;
        case MsgResult::No: box.setDefaultButton(QMessageBox::No); break;
        }
        // Any result other than Cancel, Yes or No maps to Ok.
        switch (box.exec()) {
        case QMessageBox::Cancel: return MsgResult::Cancel;
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        default: return MsgResult::Ok;
        }
    }
};

MessageService* installed = nullptr;

}  // namespace

MessageService& MessageService::current()
{
    // Built on the first call and used whenever no service is installed. The installed service is
    // not owned, so it must outlive its use here.
    static BoxService boxes;
    return installed ? *installed : boxes;
}

void MessageService::install(MessageService* service)
{
    installed = service;
}

MsgResult showMessage(QWidget* parent, const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    return MessageService::current().show(parent, {text, title, icon, buttons});
}

bool askBeforeDestroying(QWidget* parent, const QString& text, const QString& title)
{
    return MessageService::current().show(parent, {text, title, MsgIcon::Question, MsgButtons::YesNo, MsgResult::No})
           == MsgResult::Yes;
}

MsgResult RecordingMessageService::show(QWidget*, const MessageRequest& request)
{
    // The request is recorded before onShow runs, so a callback already finds it in shown.
    shown.push_back(request);
    if (onShow)
        onShow(request);
    if (!answers.empty()) {
        const MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    // With the queue empty, Yes/No boxes answer Yes and the rest answer Ok.
    switch (request.buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::Yes;
    default: return MsgResult::Ok;
    }
}

bool guarded(QWidget* parent, const std::function<void()>& handler)
{
    QString message;
    QString title = QStringLiteral("Orvanta");
    try {
        handler();
        return true;
    } catch (const Error& e) {
        message = QString::fromUtf8(e.what());
        if (!e.title().empty())
            title = QString::fromStdString(e.title());
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("An unexpected error occurred");
    }
    showMessage(parent, message, title, MsgIcon::Error);
    return false;
}

}  // namespace orvanta
