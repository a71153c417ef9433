#include "features/read/data/sermon_db_service.h"

namespace orv {

SermonDbService *SermonDbService::_instance = nullptr;

SermonDbService &SermonDbService::instance()
{
    if (!_instance)
        _instance = new SermonDbService();
    return *_instance;
}

} // namespace orv
