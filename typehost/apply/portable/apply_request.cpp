/*
 * Cuts the request at double quotes with InPlaceTokenizer and runs each token through four key
 * records. Each record points at the ApplyRequest field it fills and carries a pending flag.
 */
#include "apply/portable/apply_request.h"

#include <array>
#include <string_view>

#include "portable/list_split.h"

namespace typehost {

ApplyRequest ReadApplyRequest(char* request) {
    ApplyRequest values;
    // A null request gives all four fields empty.
    if (request == nullptr) {
        return values;
    }
    struct Key {
        std::string_view name;
        std::string* value;
        // Set when the previous non-colon token was this key's name, so the next token becomes its
        // value.
        bool pending = false;
    };
    // Order matters: a token is offered to the pending flags in this order.
    std::array keys{Key{"fontFamily", &values.fontFamily},
                    Key{"fontSubfamily", &values.fontSubfamily},
                    Key{"postScriptName", &values.postScriptName}, Key{"appTag", &values.appTag}};

    InPlaceTokenizer tokens(request, '"');
    while (const char* token = tokens.Next()) {
        const std::string_view text(token);
        if (text == ":") {
            continue;
        }
        // Values are stored before names are matched, so a key's name never fills its own field;
        // in "appTag":"appTag" the second token is stored and then arms appTag again.
        for (Key& key : keys) {
            if (key.pending) {
                *key.value = text;
                key.pending = false;
            }
        }
        for (Key& key : keys) {
            if (text == key.name) {
                key.pending = true;
            }
        }
    }
    return values;
}

}  // namespace typehost
