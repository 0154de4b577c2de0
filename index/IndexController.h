#pragma once
// The handlers of the index window: the list of worksheets read from the index file, opening a
// worksheet by its form name, the layout, and the three commands.
#include "PartValues.h"
#include "forms/FormRegistry.h"

#include <array>

namespace lexindex {

class IndexController : public forms::FormController {
public:
    IndexController(const PartValues &part, const forms::FormRegistry &registry) : m_part(part), m_registry(registry) {}

    void formActivate(forms::FormWindow &w) override;
    void formResize(forms::FormWindow &w) override;
    void click(forms::FormWindow &w, const QString &control, int index) override;

    void list1Click(forms::FormWindow &w);
    void command1Click();
    void command2Click();
    void command3Click(forms::FormWindow &w);

    static constexpr int maxRecords = 101;
    const QString &indexTitle(int i) const { return m_titles.at(size_t(i)); }
    const QString &indexForm(int i) const { return m_forms.at(size_t(i)); }

    // The program's one start-up index window, whose size the list takes.
    static void setStartupWindow(forms::FormWindow *w);
    static forms::FormWindow *startupWindow();

private:
    void layout(forms::FormWindow &w);
    const PartValues &m_part;
    const forms::FormRegistry &m_registry;
    std::array<QString, maxRecords> m_titles;
    std::array<QString, maxRecords> m_forms;
};

}  // namespace lexindex
