/*
 * Tests both ends of the DDE talk with Program Manager: ProgmanClient against scripted windows
 * that answer, ignore or vanish, and ProgmanServer against a client played by hand. Sent messages
 * arrive at once, while posted ones wait in the shared WindowSystem until DeliverPosted, so a test
 * has to deliver them before it looks at what a window got. Several tests also count atoms, memory
 * blocks and pending executes at the end, since a leak shows only there.
 */
#include "fake_system.h"
#include "progman/progman_client.h"
#include "progman/progman_server.h"
#include "recording_boxes.h"

#include <gtest/gtest.h>

namespace inskit {
namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A server that answers as the test scripts it and remembers what it got.
class ScriptedServer final : public Window {
public:
    enum class OnInitiate { Ignore, Answer, AnswerAndVanish };
    ScriptedServer(WindowSystem& windows, OnInitiate onInitiate, std::uint16_t ackStatus = DDE_ACK_POSITIVE)
        : windows_(windows), onInitiate_(onInitiate), ackStatus_(ackStatus), self(windows.CreateWindowHandle(*this)) {}
    ~ScriptedServer() override { windows_.DestroyWindow(self); }

    void WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        received.push_back({message, wParam, lParam});
        if (message == WM_DDE_INITIATE && onInitiate_ != OnInitiate::Ignore) {
            AtomTable& atoms = windows_.Atoms();
            // Sent, not posted, so the client has its server before InitiateProgman returns. The
            // two atom references added here are not deleted by this class; the receiver of the
            // acknowledgement has to release them.
            windows_.SendMessage(wParam, WM_DDE_ACK, self,
                                 MAKELONG(atoms.GlobalAddAtom("PROGMAN"), atoms.GlobalAddAtom("PROGMAN")));
            if (onInitiate_ == OnInitiate::AnswerAndVanish) windows_.DestroyWindow(self);
        } else if (message == WM_DDE_EXECUTE) {
            // The bytes are copied while the block is locked, since the client frees it once the
            // acknowledgement arrives.
            const auto bytes = windows_.Memory().GlobalLock(HIWORD(lParam));
            block.assign(bytes.begin(), bytes.end());
            windows_.Memory().GlobalUnlock(HIWORD(lParam));
            windows_.PostMessage(wParam, WM_DDE_ACK, self, MAKELONG(ackStatus_, HIWORD(lParam)));
        }
    }
    std::vector<UINT> Messages() const {
        std::vector<UINT> messages;
        for (const Received& r : received) messages.push_back(r.message);
        return messages;
    }

private:
    WindowSystem& windows_;
    OnInitiate onInitiate_;
    std::uint16_t ackStatus_;

public:
    const HWND self;
    std::vector<Received> received;
    std::vector<std::uint8_t> block;
};

class Conversation : public ::testing::Test {
protected:
    Conversation() {
        // CreateProgramGroup yields after posting its execute; without this hook the server would
        // not get the command during that yield.
        system_.onYield = [this] { windows_.DeliverPosted(); };
    }
    WindowSystem windows_;
    FakeSystem system_;
    RecordingBoxes boxes_;
    ProgmanClient client_{windows_, boxes_, system_};

    static ShownBox NoLink() { return {u"Cannot establish DDE link to Program Manager.", u"Error", 0x30}; }
    static ShownBox ExecuteFailed() { return {u"Program Manager DDE execute failed.", u"Error", 0x30}; }
};

TEST_F(Conversation, ExecuteBlockHoldsTheFourCommandsAndOneZero) {
    ScriptedServer progman(windows_, ScriptedServer::OnInitiate::Answer);
    const std::string dir = "/home/anna/TERMINE";
    client_.InitiateProgman();
    EXPECT_EQ(client_.Server(), progman.self);
    client_.CreateProgramGroup(dir);

    const std::string expected =
        "[CreateGroup(J8)][ShowGroup(J8, 1)][AddItem(/home/anna/TERMINE/J8W.EXE, J8)]"
        "[AddItem(/home/anna/TERMINE/ALRM.EXE, Wecker)]";
    // The fixed text has 17 + 18 + 23 + 28 = 86 characters and the closing zero makes 87; the
    // directory appears twice. With its 18 characters the block has 123 bytes.
    ASSERT_EQ(progman.block.size(), 87 + 2 * dir.size());
    EXPECT_EQ(std::string(progman.block.begin(), progman.block.end() - 1), expected);
    EXPECT_EQ(progman.block.back(), 0);
    EXPECT_TRUE(boxes_.shown.empty());
    // Closed right after the one Yield; the acknowledgement has freed the block.
    EXPECT_EQ(system_.yields, 1);
    EXPECT_EQ(client_.Server(), 0);
    // Brings a termination still in the queue to the server, or the list below would lack it.
    windows_.DeliverPosted();
    EXPECT_EQ(progman.Messages(), (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_EXECUTE, WM_DDE_TERMINATE}));
    EXPECT_EQ(windows_.Memory().Blocks(), 0u);
    EXPECT_EQ(client_.Pending(), 0);
    EXPECT_EQ(system_.focusCalls, 1);
    EXPECT_EQ(windows_.Atoms().References(), 0u);
}

TEST_F(Conversation, NobodyAnsweringGivesBothMessages) {
    ScriptedServer stranger(windows_, ScriptedServer::OnInitiate::Ignore);
    client_.InitiateProgman();
    client_.CreateProgramGroup("/x");
    // Each call fails with its own message: InitiateProgman finds no server, and
    // CreateProgramGroup then has none to post to.
    EXPECT_EQ(boxes_.shown, (std::vector<ShownBox>{NoLink(), ExecuteFailed()}));
    EXPECT_EQ(windows_.Atoms().References(), 0u);
    EXPECT_EQ(windows_.Memory().Blocks(), 0u);
    EXPECT_EQ(stranger.Messages(), std::vector<UINT>{WM_DDE_INITIATE});
}

TEST_F(Conversation, SecondServerIsTerminatedAtOnceAndItsAtomsDeleted) {
    ScriptedServer first(windows_, ScriptedServer::OnInitiate::Answer);
    ScriptedServer second(windows_, ScriptedServer::OnInitiate::Answer);
    client_.InitiateProgman();
    // Both windows answer the one broadcast, and the first answer wins. The atoms of both answers
    // must be gone even before posted messages are delivered.
    EXPECT_EQ(client_.Server(), first.self);
    EXPECT_EQ(windows_.Atoms().References(), 0u);
    windows_.DeliverPosted();
    EXPECT_EQ(first.Messages(), std::vector<UINT>{WM_DDE_INITIATE});
    ASSERT_EQ(second.Messages(), (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_TERMINATE}));
    EXPECT_EQ(second.received.back().wParam, client_.Handle());
    EXPECT_TRUE(boxes_.shown.empty());
}

TEST_F(Conversation, TerminateFromAnotherWindowChangesNothing) {
    ScriptedServer progman(windows_, ScriptedServer::OnInitiate::Answer);
    ScriptedServer other(windows_, ScriptedServer::OnInitiate::Ignore);
    client_.InitiateProgman();
    // The client has to compare the sender in wParam with its server; otherwise any window could
    // end the conversation.
    windows_.SendMessage(client_.Handle(), WM_DDE_TERMINATE, other.self, 0);
    windows_.DeliverPosted();
    EXPECT_EQ(client_.Server(), progman.self);
    EXPECT_EQ(progman.Messages(), std::vector<UINT>{WM_DDE_INITIATE});
}

TEST_F(Conversation, TerminateFromTheServerEndsTheConversation) {
    ScriptedServer progman(windows_, ScriptedServer::OnInitiate::Answer);
    client_.InitiateProgman();
    windows_.SendMessage(client_.Handle(), WM_DDE_TERMINATE, progman.self, 0);
    windows_.DeliverPosted();
    EXPECT_EQ(client_.Server(), 0);
    EXPECT_EQ(progman.Messages(), (std::vector<UINT>{WM_DDE_INITIATE, WM_DDE_TERMINATE}));
}

// The link is made, so only the second message appears. As no acknowledgement can come for a block
// that was never posted, the client must free it itself and not count it as pending.
TEST_F(Conversation, ExecuteThatCannotBePostedFreesItsBlock) {
    ScriptedServer progman(windows_, ScriptedServer::OnInitiate::AnswerAndVanish);
    client_.InitiateProgman();
    client_.CreateProgramGroup("/x");
    EXPECT_EQ(boxes_.shown, std::vector<ShownBox>{ExecuteFailed()});
    EXPECT_EQ(windows_.Memory().Blocks(), 0u);
    EXPECT_EQ(client_.Pending(), 0);
}

// Status 0 lacks the positive bit, yet the client shows no box, frees the block and asks for the
// focus once, as after success.
TEST_F(Conversation, NegativeAcknowledgementIsTreatedLikeAPositiveOne) {
    ScriptedServer progman(windows_, ScriptedServer::OnInitiate::Answer, 0);
    client_.InitiateProgman();
    client_.CreateProgramGroup("/x");
    windows_.DeliverPosted();
    EXPECT_TRUE(boxes_.shown.empty());
    EXPECT_EQ(windows_.Memory().Blocks(), 0u);
    EXPECT_EQ(client_.Pending(), 0);
    EXPECT_EQ(system_.focusCalls, 1);
}

class RecordingGroups final : public ProgramGroups {
public:
    std::vector<std::string> calls;
    bool CreateGroup(const std::string& name) override {
        calls.push_back("create " + name);
        return true;
    }
    bool ShowGroup(const std::string& name) override {
        calls.push_back("show " + name);
        return true;
    }
    bool AddItem(const std::string& group, const std::string& commandLine, const std::string& title) override {
        calls.push_back("add " + group + "|" + commandLine + "|" + title);
        return true;
    }
};

// Sends one execute string to the real server and answers its acknowledgement's status.
class ServerCommands : public ::testing::Test {
protected:
    // Plays a whole conversation by hand: initiate, execute, terminate. The client window lives
    // only for this call, so the server must be released from it before the next Execute.
    std::uint16_t Execute(const std::string& text) {
        ScriptedServer client(windows_, ScriptedServer::OnInitiate::Ignore);
        AtomTable& atoms = windows_.Atoms();
        const ATOM progman = atoms.GlobalAddAtom("progman");
        windows_.SendMessage(server_.Handle(), WM_DDE_INITIATE, client.self, MAKELONG(progman, progman));
        // SendMessage has returned, so the server is done with the names. One deletion is enough,
        // because the atom was added once and merely sent in both halves.
        atoms.GlobalDeleteAtom(progman);
        const HGLOBAL block = windows_.Memory().GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, text.size() + 1);
        auto bytes = windows_.Memory().GlobalLock(block);
        std::copy(text.begin(), text.end(), bytes.begin());
        windows_.Memory().GlobalUnlock(block);
        windows_.PostMessage(server_.Handle(), WM_DDE_EXECUTE, client.self, MAKELONG(0, block));
        windows_.DeliverPosted();
        // A copy, because the termination below may add to the vector and move its elements. The
        // execute's acknowledgement is the last message by now; one for the initiate came earlier.
        const Received ack = client.received.back();
        EXPECT_EQ(ack.message, WM_DDE_ACK);
        EXPECT_EQ(HIWORD(ack.lParam), block);
        windows_.Memory().GlobalFree(block);
        windows_.SendMessage(server_.Handle(), WM_DDE_TERMINATE, client.self, 0);
        windows_.DeliverPosted();
        return LOWORD(ack.lParam);
    }
    WindowSystem windows_;
    RecordingGroups groups_;
    ProgmanServer server_{windows_, groups_};
};

TEST_F(ServerCommands, InstallersCommandsAreCarriedOut) {
    EXPECT_EQ(Execute("[CreateGroup(J8)][ShowGroup(J8, 1)][AddItem(/a b/J8W.EXE, J8)]"
                      "[AddItem(/a b/ALRM.EXE, Wecker)]"),
              DDE_ACK_POSITIVE);
    // AddItem names no group, yet both items land in J8, the group the earlier commands set.
    // ShowGroup's 1 is not handed on to the groups.
    EXPECT_EQ(groups_.calls, (std::vector<std::string>{"create J8", "show J8", "add J8|/a b/J8W.EXE|J8",
                                                       "add J8|/a b/ALRM.EXE|Wecker"}));
}

// The string is judged as a whole before a command runs: in the DeleteGroup case the valid
// CreateGroup before it must not be carried out either. A blank after the last bracket is enough
// for a refusal.
TEST_F(ServerCommands, AnythingElseIsRefusedAndNothingDone) {
    for (const char* text :
         {"", "CreateGroup(J8)", "[CreateGroup(J8)", "[CreateGroup J8]", "[CreateGroup(J8)] ", "[CreateGroup()]",
          "[CreateGroup(J8, 1)]", "[ShowGroup(J8, x)]", "[ShowGroup(J8)]", "[AddItem(/a/J8W.EXE)]",
          "[CreateGroup(J8)][DeleteGroup(J8)]", "[AddItem(/a(b)/X, Y)]", "[Create1Group(J8)]"}) {
        EXPECT_EQ(Execute(text), 0) << text;
    }
    EXPECT_TRUE(groups_.calls.empty());
}

TEST_F(ServerCommands, ItemWithoutGroupIsRefused) {
    EXPECT_EQ(Execute("[AddItem(/a/J8W.EXE, J8)]"), 0);
    EXPECT_TRUE(groups_.calls.empty());
}

}  // namespace
}  // namespace inskit
