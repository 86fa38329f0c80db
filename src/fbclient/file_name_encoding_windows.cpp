#include "fbclient/file_name_encoding.h"

namespace fbclient {
namespace engine {

// Windows: the process is left as it is; names go to the client as flagged UTF-8, as on
// every host.
void PrepareUtf8FileNames() {}

}  // namespace engine
}  // namespace fbclient
