// The port list that follows what is plugged in, without losing what was typed.
#include "port_combo_box.h"

#include "serial_adapter.h"
#include "serial_ports.h"

#include <utility>

PortComboBox::PortComboBox(QWidget* parent, std::string sysRoot)
    : QComboBox(parent)
    , sysRoot(std::move(sysRoot))
{
    setEditable(true);
    // A typed name is used as typed; it must not become an entry that then looks like a
    // port the machine has.
    setInsertPolicy(QComboBox::NoInsert);
}

QStringList PortComboBox::PortsPresent(const std::string& sysRoot)
{
    QStringList names;
    for (const std::string& name : ListSerialPorts(sysRoot))
        names << QString::fromStdString(name);
    return names;
}

void PortComboBox::AddPortsPresent()
{
    for (const QString& name : PortsPresent(sysRoot)) {
        addItem(name);
        const SerialAdapter adapter = AdapterOf(name.toStdString(), sysRoot);
        if (adapter.Known())
            setItemData(count() - 1, QString::fromStdString(adapter.Description()),
                        Qt::ToolTipRole);
    }
}

void PortComboBox::showPopup()
{
    // Replacing the items selects one and overwrites the edit text; put the text back, and
    // select its item only where it names one.
    const QString text = currentText();
    clear();
    AddPortsPresent();
    setCurrentIndex(findText(text));
    setEditText(text);
    QComboBox::showPopup();
}
