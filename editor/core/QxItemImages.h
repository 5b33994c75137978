// The 20 item pictures of completion lists and user menus: a coloured tile
// with a mark, one per kind of member. Shared by the completion pop-up and
// Ruleforge's lists.
#pragma once

#include <QPixmap>

namespace qx {

// The picture of kind `index` (16 x 16), drawn once; an empty one outside
// 0..kCompletionImageCount - 1.
const QPixmap &CompletionImage(int index);

} // namespace qx
