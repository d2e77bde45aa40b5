#include "book/ScriptWords.h"

#include "book/StoryBookJson.h"

const std::vector<std::string>*
ScriptWords::Find(const StoryBookJson* i_rcBook, const PageClass* i_rcPage,
                  std::optional<std::vector<std::string>> ScriptWords::*member) {
    for (const std::shared_ptr<ScriptWords>* words :
         {i_rcPage ? &i_rcPage->scriptWords : nullptr, i_rcBook ? &i_rcBook->scriptWords : nullptr}) {
        if (words && *words && (**words).*member) return &*((**words).*member);
    }
    return nullptr;
}
