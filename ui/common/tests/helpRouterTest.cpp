#include "ui/common/helpRouter.h"

#include "tests/support/messageOf.h"
#include "ui/common/helpBinding.h"
#include "ui/common/kvForm.h"

#include <QCursor>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

using ui::THelpRouter;
using ui::THHPopup;
using ui::THtmlHelpData;

struct HtmlCall {
    QWidget* window;
    std::string file;
    unsigned command;
    THtmlHelpData data;
};

struct WinHelpCall {
    std::string file;
    std::uint16_t command;
    std::intptr_t data;
};

class RecordingHelpBackend : public ui::THelpBackend {
public:
    bool Load() override {
        ++loads;
        return loadSucceeds;
    }
    void Unload() override { ++unloads; }
    bool HtmlHelp(QWidget* window, const std::string& file, unsigned command,
                  const THtmlHelpData& data) override {
        htmlCalls.push_back({window, file, command, data});
        return windowComesBack;
    }
    bool WinHelp(QWidget*, const std::string& file, std::uint16_t command, std::intptr_t data) override {
        winHelpCalls.push_back({file, command, data});
        return windowComesBack;
    }

    bool loadSucceeds = true;
    bool windowComesBack = true;
    int loads = 0;
    int unloads = 0;
    std::vector<HtmlCall> htmlCalls;
    std::vector<WinHelpCall> winHelpCalls;
};

std::intptr_t textData(const char* text) {
    return reinterpret_cast<std::intptr_t>(text);
}

std::intptr_t packedPoint(int x, int y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) |
                                      static_cast<std::uint32_t>(x & 0xFFFF));
}

class HelpRouterTest : public ::testing::Test {
protected:
    HelpRouterTest() { ui::InstallHelpBackend(&backend); }
    ~HelpRouterTest() override { ui::InstallHelpBackend(nullptr); }

    // The request as the application makes it, through whatever handler is installed.
    static bool request(std::uint16_t command, std::intptr_t data, bool& callHelp) {
        callHelp = true;
        return ui::ApplicationHelpHandler()(command, data, callHelp);
    }

    RecordingHelpBackend backend;
};

TEST_F(HelpRouterTest, HtmlRouteMapsEveryCommandOfTheTable) {
    struct Case {
        std::uint16_t command;
        std::intptr_t data;
        std::optional<unsigned> htmlCommand; // none: the viewer is not called
        std::string file;
        THtmlHelpData expectedData;
        bool result;
    };
    static const char keyword[] = "Reservoir";
    const std::string chm = "/opt/morvane/Morvane.chm";
    const std::vector<Case> cases = {
        {ui::HELP_CONTEXT, 1100, ui::HH_HELP_CONTEXT, chm, std::intptr_t{1100}, true},
        {ui::HELP_QUIT, 0, ui::HH_CLOSE_ALL, "", std::monostate(), true},
        {ui::HELP_CONTENTS, 0, ui::HH_DISPLAY_TOC, chm, std::monostate(), true},
        {ui::HELP_FINDER, 0, ui::HH_DISPLAY_TOC, chm, std::monostate(), true},
        {ui::HELP_TAB, 0, ui::HH_DISPLAY_TOC, chm, std::monostate(), true},
        {ui::HELP_TAB, -1, ui::HH_DISPLAY_INDEX, chm, std::monostate(), true},
        {ui::HELP_KEY, textData(keyword), ui::HH_DISPLAY_INDEX, chm, std::string(keyword), true},
        {ui::HELP_PARTIALKEY, textData(keyword), ui::HH_DISPLAY_INDEX, chm, std::string(keyword), true},
        {ui::HELP_SETPOPUP_POS, packedPoint(5, 6), std::nullopt, "", std::monostate(), false},
        {4 /* HELP_HELPONHELP */, 0, std::nullopt, "", std::monostate(), false},
        {0, 0, std::nullopt, "", std::monostate(), false},
    };
    THelpRouter router;
    router.SetHelpType(THelpRouter::THelpType::htHTMLhelp);
    // A ".hlp" name: the HTML route asks for the ".chm" of the same name.
    router.SetHelpfile("/opt/morvane/Morvane.hlp");
    for (const bool windowComesBack : {true, false}) {
        backend.windowComesBack = windowComesBack;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "command " << c.command << ", window " << windowComesBack);
            backend.htmlCalls.clear();
            bool callHelp = true;
            const bool result = request(c.command, c.data, callHelp);
            EXPECT_FALSE(callHelp);
            if (!c.htmlCommand) {
                EXPECT_TRUE(backend.htmlCalls.empty());
                EXPECT_EQ(result, c.result);
                continue;
            }
            ASSERT_EQ(backend.htmlCalls.size(), 1u);
            const HtmlCall& call = backend.htmlCalls.front();
            EXPECT_EQ(call.command, *c.htmlCommand);
            EXPECT_EQ(call.file, c.file);
            EXPECT_EQ(call.data, c.expectedData);
            EXPECT_EQ(result, c.result && windowComesBack);
        }
    }
    EXPECT_TRUE(backend.winHelpCalls.empty());
}

TEST_F(HelpRouterTest, ContextPopupUsesTheSetPositionOnceThenTheMouseCursor) {
    THelpRouter router;
    router.SetHelpType(THelpRouter::THelpType::htHTMLhelp);
    router.SetHelpfile("/opt/morvane/Morvane.chm");
    bool callHelp = true;

    EXPECT_FALSE(request(ui::HELP_SETPOPUP_POS, packedPoint(120, -45), callHelp));
    EXPECT_TRUE(request(ui::HELP_CONTEXTPOPUP, 42, callHelp));
    QCursor::setPos(301, 202);
    backend.windowComesBack = false;
    // The popup's own failure does not change the answer: a popup request is always handled.
    EXPECT_TRUE(request(ui::HELP_CONTEXTPOPUP, 43, callHelp));
    router.SetCHMPopupTopics("");
    EXPECT_TRUE(request(ui::HELP_CONTEXTPOPUP, 0, callHelp));

    ASSERT_EQ(backend.htmlCalls.size(), 3u);
    THHPopup expected;
    expected.idString = 42;
    expected.pt = QPoint(120, -45);
    EXPECT_EQ(backend.htmlCalls[0].command, ui::HH_DISPLAY_TEXT_POPUP);
    EXPECT_EQ(backend.htmlCalls[0].file, "/opt/morvane/Morvane.chm::/CSHelp.txt");
    EXPECT_EQ(std::get<THHPopup>(backend.htmlCalls[0].data), expected);
    expected.idString = 43;
    expected.pt = QCursor::pos();
    EXPECT_EQ(std::get<THHPopup>(backend.htmlCalls[1].data), expected);
    // Context 0 passes no file; the empty topic file name went back to its default.
    EXPECT_EQ(backend.htmlCalls[2].file, "");
    EXPECT_EQ(router.CHMPopupTopics(), "CSHelp.txt");
}

TEST_F(HelpRouterTest, ShowTypeMainTurnsPopupsIntoContextHelp) {
    THelpRouter router;
    router.SetHelpType(THelpRouter::THelpType::htHTMLhelp);
    router.SetShowType(THelpRouter::TShowType::stMain);
    router.SetHelpfile("/h/Morvane.chm");
    bool callHelp = true;
    EXPECT_FALSE(request(ui::HELP_SETPOPUP_POS, packedPoint(1, 1), callHelp));
    EXPECT_TRUE(request(ui::HELP_CONTEXTPOPUP, 42, callHelp));
    ASSERT_EQ(backend.htmlCalls.size(), 1u);
    EXPECT_EQ(backend.htmlCalls[0].command, ui::HH_HELP_CONTEXT);
    EXPECT_EQ(backend.htmlCalls[0].data, THtmlHelpData(std::intptr_t{42}));
}

TEST_F(HelpRouterTest, WinHelpAndMixedModeRoutes) {
    THelpRouter router;
    router.SetHelpfile("/h/Morvane.chm");
    bool callHelp = true;

    // WinHelp: everything goes to the ".hlp"; command 0 is answered without a call.
    EXPECT_TRUE(request(ui::HELP_CONTEXT, 1100, callHelp));
    EXPECT_FALSE(callHelp);
    EXPECT_TRUE(request(0, 0, callHelp));

    router.SetHelpType(THelpRouter::THelpType::htMixedMode);
    EXPECT_TRUE(request(ui::HELP_CONTENTS, 0, callHelp));
    EXPECT_TRUE(request(ui::HELP_CONTEXTPOPUP, 42, callHelp));
    router.SetCHMPopupTopics("popups.HLP");
    EXPECT_TRUE(request(ui::HELP_CONTEXTPOPUP, 43, callHelp));
    router.SetCHMPopupTopics("/other/popups.hlp");
    EXPECT_TRUE(request(ui::HELP_CONTEXTPOPUP, 44, callHelp));
    EXPECT_TRUE(request(ui::HELP_SETPOPUP_POS, packedPoint(3, 4), callHelp));

    ASSERT_EQ(backend.winHelpCalls.size(), 5u);
    EXPECT_EQ(backend.winHelpCalls[0].file, "/h/Morvane.hlp");
    EXPECT_EQ(backend.winHelpCalls[0].command, ui::HELP_CONTEXT);
    EXPECT_EQ(backend.winHelpCalls[0].data, 1100);
    EXPECT_EQ(backend.winHelpCalls[1].file, "/h/Morvane.hlp");
    EXPECT_EQ(backend.winHelpCalls[1].command, ui::HELP_CONTEXTPOPUP);
    EXPECT_EQ(backend.winHelpCalls[2].file, "/h/popups.hlp");
    EXPECT_EQ(backend.winHelpCalls[3].file, "/other/popups.hlp");
    EXPECT_EQ(backend.winHelpCalls[4].command, ui::HELP_SETPOPUP_POS);
    ASSERT_EQ(backend.htmlCalls.size(), 1u);
    EXPECT_EQ(backend.htmlCalls[0].command, ui::HH_DISPLAY_TOC);
}

TEST_F(HelpRouterTest, WithoutTheViewerRequestsAreLeftToTheApplication) {
    backend.loadSucceeds = false;
    THelpRouter router;
    router.SetHelpType(THelpRouter::THelpType::htHTMLhelp);
    bool callHelp = true;

    // A quit before any use loads nothing.
    EXPECT_TRUE(request(ui::HELP_QUIT, 0, callHelp));
    EXPECT_FALSE(callHelp);
    EXPECT_EQ(backend.loads, 0);

    EXPECT_FALSE(request(ui::HELP_CONTEXT, 1100, callHelp));
    EXPECT_TRUE(callHelp);
    EXPECT_FALSE(router.ShowPopup(1, 2, 3));
    EXPECT_EQ(backend.loads, 2);

    // A failed load is tried again, and once loaded the viewer stays loaded.
    backend.loadSucceeds = true;
    EXPECT_TRUE(request(ui::HELP_CONTEXT, 1100, callHelp));
    EXPECT_TRUE(request(ui::HELP_CONTEXT, 1100, callHelp));
    EXPECT_EQ(backend.loads, 3);
    EXPECT_TRUE(ui::HHCtrlLoaded());
    EXPECT_FALSE(ui::UnloadHHCtrl());
    EXPECT_EQ(backend.unloads, 1);
    EXPECT_FALSE(ui::HHCtrlLoaded());
}

TEST_F(HelpRouterTest, OnHelpAndThePreviousHandlerComeFirst) {
    std::vector<std::string> heard;
    ui::SetApplicationHelpHandler([&heard](std::uint16_t, std::intptr_t, bool& callHelp) {
        heard.push_back("previous");
        callHelp = true;
        return false;
    });
    {
        THelpRouter router;
        router.SetHelpType(THelpRouter::THelpType::htHTMLhelp);
        router.OnHelp = [&heard](std::uint16_t command, std::intptr_t, bool& callHelp) {
            heard.push_back("own");
            callHelp = command != ui::HELP_CONTENTS;
            return true;
        };
        bool callHelp = true;
        // OnHelp keeps the request: its result stands and nothing is shown.
        EXPECT_TRUE(request(ui::HELP_CONTENTS, 0, callHelp));
        EXPECT_FALSE(callHelp);
        EXPECT_TRUE(backend.htmlCalls.empty());
        // OnHelp passes it on: the previous handler, then the viewer.
        EXPECT_TRUE(request(ui::HELP_CONTEXT, 5, callHelp));
        EXPECT_EQ(backend.htmlCalls.size(), 1u);
        EXPECT_EQ(heard, (std::vector<std::string>{"own", "own", "previous"}));
    }
    // Destroyed, the router gives the handler back.
    heard.clear();
    bool callHelp = true;
    request(ui::HELP_CONTEXT, 5, callHelp);
    EXPECT_EQ(heard, std::vector<std::string>{"previous"});
    ui::SetApplicationHelpHandler({});
}

TEST_F(HelpRouterTest, OnlyOneRouterAtATime) {
    {
        THelpRouter first;
        EXPECT_EQ(THelpRouter::Instance(), &first);
        QObject owner;
        EXPECT_EQ(testing_support::MessageOf([&owner] { new THelpRouter(&owner); }),
                  "Multiple instances of THelpRouter are not allowed");
        EXPECT_TRUE(owner.children().isEmpty());
        EXPECT_EQ(THelpRouter::Instance(), &first);
    }
    EXPECT_EQ(THelpRouter::Instance(), nullptr);
    EXPECT_FALSE(ui::ApplicationHelpHandler());
    THelpRouter again;
    EXPECT_EQ(THelpRouter::Instance(), &again);
}

TEST_F(HelpRouterTest, HelpFileComesFromTheRouterTheActiveFormOrTheApplication) {
    ui::TKvForm form;
    THelpRouter router(&form);
    router.SetHelpType(THelpRouter::THelpType::htHTMLhelp);
    ui::SetApplicationHelpFile("/app/Application.chm");
    ASSERT_EQ(router.ActiveForm(), &form);
    EXPECT_EQ(router.GetHelpFile(), "/app/Application.chm");
    form.SetHelpFile("/form/Form.chm");
    EXPECT_EQ(router.GetHelpFile(), "/form/Form.chm");
    router.SetHelpfile("/router/Router.chm");
    EXPECT_EQ(router.GetHelpFile(), "/router/Router.chm");
    ui::SetApplicationHelpFile("");
}

TEST_F(HelpRouterTest, F1AsksForTheHelpOfTheNearestControlOrForm) {
    THelpRouter router;
    std::vector<std::pair<std::uint16_t, std::string>> requests;
    router.OnHelp = [&requests](std::uint16_t command, std::intptr_t data, bool& callHelp) {
        requests.emplace_back(command, command == ui::HELP_KEY ? reinterpret_cast<const char*>(data)
                                                               : std::to_string(data));
        callHelp = false;
        return true;
    };
    ui::TKvForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* plain = new QLabel;
    auto* withContext = new QLabel;
    withContext->setProperty("HelpContext", 77);
    layout->addWidget(plain);
    layout->addWidget(withContext);

    EXPECT_FALSE(ui::RequestHelpFor(plain));
    form.SetHelpContext(130);
    EXPECT_TRUE(ui::RequestHelpFor(plain));
    EXPECT_TRUE(ui::RequestHelpFor(withContext));
    form.SetHelpKeyword("Reservoir");
    EXPECT_TRUE(ui::RequestHelpFor(plain));

    using Request = std::pair<std::uint16_t, std::string>;
    EXPECT_EQ(requests,
              (std::vector<Request>{
                  {ui::HELP_CONTEXT, "130"}, {ui::HELP_CONTEXT, "77"}, {ui::HELP_KEY, "Reservoir"}}));

    // A dialog's owner is not asked for the dialog's help.
    ui::TKvForm dialog(&form);
    EXPECT_FALSE(ui::RequestHelpFor(&dialog));
}

} // namespace
