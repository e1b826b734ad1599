/*
 * Builds, in one pass over the document's objects, the indexes the ATS generation uses to turn IO
 * addresses, button numbers, names and labels into devices and their GBK labels. The constructor
 * files each object by its kind into the matching indexes, and every lookup afterwards only reads
 * them; objects of other kinds are not indexed. On a miss the label lookups give an empty string
 * and the device lookups a null pointer, which the generation tests for.
 */
#include "ats/AtsLookups.h"

#include <algorithm>

#include "common/Text.h"
#include "devices/CADSection.h"
#include "devices/CADSignal.h"
#include "devices/Composites.h"
#include "devices/PanelObjects.h"
#include "devices/RailSwitch.h"
#include "devices/TrackSpecials.h"
#include "document/CVelkorDoc.h"
#include "tables/IoTables.h"

namespace velkor {

std::string LabelGbk(const std::u16string& text) { return ToGbk(text); }

// Whether Strip cuts logic suffixes is fixed here from the settings, once for the life of this
// object.
AtsLookups::AtsLookups(const CVelkorDoc& doc)
    : logicSections_(doc.Settings().hasLogicSections != 0) {
    // A setting of 6 reads four logic records of each switch, and a negative one reads none;
    // w->logic is indexed only up to this count.
    const size_t perSwitch =
        static_cast<size_t>(std::clamp(doc.Settings().logicSectionsPerSwitch, 0, 4));
    const IoNameIndex names(doc.Io());
    for (size_t i = 0; i < doc.Objects().size(); ++i) {
        // Insert keeps the first object of a key: the first in list order wins.
        if (const auto* s = doc.ObjectAs<CADSignal>(i)) {
            signalsByName_.Insert(s->io.NameGbk(), s);
            signalsByAddress_.Insert(s->io.address, s);
        } else if (const auto* w = doc.ObjectAs<RailSwitch>(i)) {
            switchesByAddress_.Insert(w->io.address, w);
            switchesBySection_.Insert(w->switchSection.NameGbk(), w);
            for (size_t i = 0; i < perSwitch; ++i) {
                // A logic record whose name has no row in the IO tables adds no entry, so
                // SwitchByLogicRecord finds no switch for its address.
                if (const Row* row = names.Find(w->logic[i].Name())) {
                    switchesByLogicAddress_.Insert(row->U16(io::kAddress), w);
                }
            }
        } else if (const auto* c = doc.ObjectAs<CADSection>(i)) {
            sectionNames_.Insert(c->io.address, c->io.NameGbk());
        } else if (const auto* b = doc.ObjectAs<CADButton>(i)) {
            buttonsByAddress_.Insert(b->io.address, b);
            buttonsByNumber_.Insert(b->io.button, b);
            // The button number goes in the upper 16 bits and the address in the lower: button 3
            // at address 0x0010 gives key 0x00030010, one key per pair.
            buttonsByNumberAndAddress_.Insert((uint32_t{b->io.button} << 16) | b->io.address, b);
            buttonsByLabel_.Insert(LabelGbk(b->nameLabel.text), b);
        } else if (const auto* l = doc.ObjectAs<CADDeLight>(i)) {
            lightLabels_.Insert(LabelGbk(l->nameLabel.text));
        } else if (const auto* st = doc.ObjectAs<CADStation>(i)) {
            stationsById_.Insert(st->id, st);
        } else if (const auto* g = doc.ObjectAs<CADAfgDoor>(i)) {
            floodGates_.push_back(g);
        }
    }
}

std::string AtsLookups::Strip(const std::string& name) const {
    // Only with logic sections on is the suffix removed, going through UTF-16 and back to GBK;
    // otherwise the name comes back unchanged.
    return logicSections_ ? ToGbk(RemoveLogicSuffix(FromGbk(name))) : name;
}

const CADSignal* AtsLookups::SignalByIoName(const std::string& name) const {
    return First(signalsByName_, name);
}

std::string AtsLookups::SignalLabelByAddress(uint16_t address) const {
    const CADSignal* s = First(signalsByAddress_, address);
    return s ? LabelGbk(s->nameLabel.text) : std::string();
}

std::string AtsLookups::SwitchLabelByAddress(uint16_t address) const {
    const RailSwitch* w = First(switchesByAddress_, address);
    return w ? LabelGbk(w->nameLabel.text) : std::string();
}

std::string AtsLookups::SectionNameByAddress(uint16_t address) const {
    const std::string* name = sectionNames_.Find(address);
    return name ? *name : std::string();
}

const RailSwitch* AtsLookups::SwitchBySectionName(const std::string& text) const {
    // The given text is stripped of its logic suffix before it is matched against the
    // switch-section names as they were stored.
    return First(switchesBySection_, Strip(text));
}

const RailSwitch* AtsLookups::SwitchByLogicRecord(uint16_t address) const {
    return First(switchesByLogicAddress_, address);
}

std::string AtsLookups::ButtonLabelByAddress(uint16_t address) const {
    const CADButton* b = First(buttonsByAddress_, address);
    return b ? LabelGbk(b->nameLabel.text) : std::string();
}

std::string AtsLookups::ButtonLabelByButtonNumber(uint16_t button) const {
    const CADButton* b = First(buttonsByNumber_, button);
    return b ? LabelGbk(b->nameLabel.text) : std::string();
}

const CADButton* AtsLookups::ButtonByLabel(const std::string& label) const {
    return First(buttonsByLabel_, label);
}

const CADButton* AtsLookups::ButtonByNumber(uint16_t button,
                                            std::optional<uint16_t> address) const {
    // Without an address, the first button of that number in object order is returned, whatever
    // its address.
    if (!address) return First(buttonsByNumber_, button);
    return First(buttonsByNumberAndAddress_, (uint32_t{button} << 16) | *address);
}

// Only whether some decoration light carries this label counts; the light itself is not kept.
bool AtsLookups::DecorationLightByLabel(const std::string& label) const {
    return lightLabels_.Find(label) != nullptr;
}

const CADStation* AtsLookups::StationById(int32_t id) const { return First(stationsById_, id); }

}  // namespace velkor
