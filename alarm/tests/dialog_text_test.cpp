#include "alarm_services.h"
#include "modal_helper.h"
#include "qt_editor_dialog.h"
#include "resource_dialog.h"
#include "resources.h"
#include "screen_fonts.h"
#include "text_ink.h"

#include <QTest>
#include <functional>

namespace alrm::testing {
namespace {

class DialogTexts : public desktop::ScreenFontTest {
protected:
    // The texts that `open` shows cut in the dialog it opens, which is then left with Escape.
    static std::vector<std::string> CutIn(const char* name, const std::function<void()>& open) {
        std::vector<std::string> cut;
        OnNextModal([&cut, name](QWidget* dialog) {
            cut = desktop::CutTexts(*dialog, Picture(name));
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        open();
        return cut;
    }
};

// The editor filled as for a line with an underscore in its text, and the about
// box: every text whole at the screen's scale and with a large default font.
TEST_P(DialogTexts, AreShownWhole) {
    EXPECT_EQ(CutIn("ALRMEDIT",
                    [] {
                        EditorRecord record{u"Zahnarzt_Termin, Gyula", 1, 0, u"23:54"};
                        QtEditorDialog(nullptr).Run(record);
                    }),
              std::vector<std::string>{});
    EXPECT_EQ(CutIn("UEBERDLG", [] { desktop::ResourceDialog(UEBERDLG, nullptr).exec(); }), std::vector<std::string>{});
}

INSTANTIATE_SCREEN_FONTS(DialogTexts);

}  // namespace
}  // namespace alrm::testing
