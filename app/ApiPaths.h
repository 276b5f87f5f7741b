/*
 * Holds the fixed path part of server requests as string constants, grouped by the server whose
 * base address they are joined to. Nothing but the name prefix ties a path to its base: each
 * constant is a plain std::string, so a path joined to another family's base still compiles and
 * simply asks the wrong server. Joining neither adds nor drops a slash, which makes the slash at
 * either end of a constant part of its value. Being inline, each constant is one object shared by
 * the source files that include this header, and being const it cannot be changed while the
 * program runs.
 */
#pragma once

#include <string>

// The API paths of every server family. A request address is the base
// (ServerConfig.h) + the path + what the operation appends, joined as plain
// text. Some REST paths start with "/" and so follow the base's final slash
// with a second one; that is how the server knows them.

// ---- REST host: session and platform ----
inline const std::string API_CLOGIN = "clogin/";
// Without a final slash, text appended directly would run into the last word, so whatever follows
// this path must bring its own separator, such as "/" or "?".
inline const std::string API_PUB_CHECK = "pub/api/check";
inline const std::string API_REMOTE_LOG = "remote_log/";
inline const std::string API_USER_ONLINE = "user/online";
inline const std::string API_SOFT_ROTATE = "soft/api/rotate";
inline const std::string API_UBRAND_INFOS = "user/api/ubrand/infos";
inline const std::string API_MATERIAL_CHECK_UPLOAD = "material/api/check/upload";
inline const std::string API_PUB_PUBLISHED = "pub/published/";        // start-up update check
inline const std::string API_BUG_LOG = "/BugReport/bug_log";          // bug-report server: log upload
inline const std::string API_BANNER_FOR_LOGIN = "banner/for/login";   // login window's web view
// The leading slash is deliberate: a base ending in "/" gives "//bbs/list/client". Trimming it
// would ask for a different address.
inline const std::string API_BBS_LIST_CLIENT = "/bbs/list/client";    // old news page

// ---- REST host: content and the SketchUp catalogue ----
inline const std::string API_BANNER_CLIENT_NAV = "banner/api/client/nav";
inline const std::string API_NEWS_LIST = "news/api/list";
inline const std::string API_ADLINK_LIST_CLIENT = "adlink/api/list/client";
inline const std::string API_ROOMTYPE_LIST = "roomtype/api/list";
inline const std::string API_COLOR_LIST = "color/api/list";
// Same text as API_MAT_STYLE_LIST, so both names lead to one address on the REST host. They are
// separate constants: when the server's path changes, both need the edit.
inline const std::string API_SK_STYLE_LIST = "style/api/list";
inline const std::string API_MODEL_LIST = "model/api/list";
// Extends API_MODEL_LIST by "/update", but is written out in full, so a change to that constant
// does not carry over to this one. API_MAPS_LIST and API_MAPS_LIST_UPDATE are paired in the same
// way.
inline const std::string API_MODEL_LIST_UPDATE = "model/api/list/update";
inline const std::string API_MODEL_CTG_REL = "model/api/ctg/rel";
inline const std::string API_SKIN_LIST = "skin/api/list";
inline const std::string API_MAPS_LIST = "maps/api/list";
inline const std::string API_MAPS_LIST_UPDATE = "maps/api/list/update";
inline const std::string API_SOFT_MODEL_RECORD = "soft/api/model/record";
inline const std::string API_SOFT_MAPS_RECORD = "soft/api/maps/record";
// Unlike the other model paths of this group it starts with a slash, so the joined address has two
// slashes before "model".
inline const std::string API_MODEL_CATEGORY_LIST = "/model/api/categoryList";

// ---- REST host: material centre and material groups ----
inline const std::string API_MAT_STYLE_LIST = "style/api/list";
inline const std::string API_CATEGORY_LIST_V2 = "category/api/list/v2";
inline const std::string API_BRAND_SPACES = "brand/api/spaces";
inline const std::string API_TAG_LIST = "tag/api/list";
inline const std::string API_MATERIAL_PAGE = "material/api/page";
inline const std::string API_MATERIAL_PAGEB = "material/api/pageb";
// Ends in a slash so that a value can be appended as it is: "12" gives "material/api/detail/12".
inline const std::string API_MATERIAL_DETAIL = "material/api/detail/";
inline const std::string API_MATERIAL_COLL = "material/api/coll/";
inline const std::string API_MATERIAL_CTG = "material/api/ctg/";
inline const std::string API_BRAND_CUSTOM_NUMBER = "brand/api/custom/number/";
inline const std::string API_MATERIAL_GROUP_MINE = "material/api/group/mine";
// Appending "mine" here gives exactly API_MATERIAL_GROUP_MINE, so that word is taken as a value
// below this path.
inline const std::string API_MATERIAL_GROUP = "material/api/group/";
inline const std::string API_MATERIAL_ADD = "material/api/add/";
// No final slash, unlike its neighbours: a value appended must bring one. "/12" gives
// "material/api/12", while "12" alone would give "material/api12".
inline const std::string API_MATERIAL = "material/api";
inline const std::string API_SOFT_SCENE_CFILE = "soft/api/scene/cfile";

// ---- REST host: albums, models and tags ----
inline const std::string API_ALBUM = "/album/api";
inline const std::string API_ALBUM_LIST = "/album/api/list/";
// Equal to API_ALBUM_LIST with "more" appended, so the two addresses differ only in what stands
// after the last slash.
inline const std::string API_ALBUM_LIST_MORE = "/album/api/list/more";
inline const std::string API_ALBUM_TOP_LIST = "/album/api/topList";
// Has no leading slash although the album paths around it do. API_ALBUM_PIC_LIST therefore cannot
// be built by extending this one: the result would lack the second slash.
inline const std::string API_ALBUM_PIC = "album/api/pic";
inline const std::string API_ALBUM_PIC_LIST = "/album/api/pic/list/";
inline const std::string API_ALBUM_PIC_USER_LIST = "/album/api/pic/userList";
// Keeps a slash at both ends: with a base ending in "/", appending "12" gives "//model/api/12".
inline const std::string API_MODEL = "/model/api/";
// Differs from API_MODEL_LIST by the slash at each end, so the two cannot stand in for each other.
inline const std::string API_MODEL_LIST_DETAIL = "/model/api/list/";
// The path part of a web address is case-sensitive, so the lower-case "listbymd5" has to stay as
// it is, even beside mixed-case names such as "topList".
inline const std::string API_MODEL_LIST_BY_MD5 = "/model/api/listbymd5/";
inline const std::string API_MODEL_NOALBUM_LIST = "/model/api/noalbum/list";
inline const std::string API_MODEL_ALBUM = "/model/api/album";
// Joined with a single slash, unlike the model paths above it.
inline const std::string API_MODEL_DCHECK = "model/api/dcheck/";
inline const std::string API_TAG_ALBUM = "/tag/api/album/";
inline const std::string API_TAG_ALBUM_MINE = "/tag/api/album/mine";
inline const std::string API_TAG_HOT_LIST = "/tag/api/hot/list";

// ---- REST host: collaborative projects ----
inline const std::string API_PRJ = "prj/api/";
inline const std::string API_PRJ_LIST = "prj/api/list";
// Appending "list/" gives API_PRJ_COMPONENT_LIST; API_PRJ_SKP and API_PRJ_SKP_LIST are related in
// the same way.
inline const std::string API_PRJ_COMPONENT = "prj/api/component/";
inline const std::string API_PRJ_COMPONENT_LIST = "prj/api/component/list/";
inline const std::string API_PRJ_SKP = "prj/api/skp/";
inline const std::string API_PRJ_SKP_LIST = "prj/api/skp/list/";
inline const std::string API_USER_SUB_USERS = "user/sub_users";
// Starts with a slash where API_USER_SUB_USERS has none, and ends in one, so a value can follow
// directly.
inline const std::string API_USER_IS_BIZ_USER = "/user/isBizUser/";

// ---- REST host: paths no operation uses ----
inline const std::string API_MODEL_CTG_LIST = "model/api/ctg/list";
inline const std::string API_STATIC_UPLOAD = "static/upload/";
inline const std::string API_STATIC_UPLOAD_2 = "static/upload/";
inline const std::string API_MODEL_ID_BY_MD5 = "/model/api/getModelIdByMd5/";
inline const std::string API_MODEL_FILE_TYPE_LIST = "/model/api/fileType/list";
inline const std::string API_MODEL_LIST_BY_CATEGORY = "/model/api/listByCategory/";
inline const std::string API_MODEL_CREATE = "/model/api/create";
inline const std::string API_MODEL_FILE_CREATE = "/model/api/file/create";
inline const std::string API_MODEL_FILE_LIST_BY_MODEL = "/model/api/file/listByModelId/";
inline const std::string API_MODEL_FILE = "/model/api/file/";
inline const std::string API_DESKTOP_LIST = "/desktop/api/list/";
inline const std::string API_DESKTOP_LIST_BY_IDS = "/desktop/api/listbyids/";
inline const std::string API_NEWS_DEFAULT_PICTURE = "static/upload/news_default.jpg";
inline const std::string API_HELP_FIND_PWD = "help/findPwd";
inline const std::string API_CATEGORY_LIST = "category/api/list";
inline const std::string API_BRAND_LIST = "brand/api/list";

// ---- Legacy API host ----
inline const std::string LAPI_MODEL_BY_NAME = "model/getModelByName";
inline const std::string LAPI_MODEL_BY_CATEGORY_ID = "model/getModelByCategoryId";
inline const std::string LAPI_MODEL_BY_ATTRIBUTE_ID = "model/getModelByAttributeId";
inline const std::string LAPI_MODEL_BY_ATTRIBUTE_VALUE = "model/getModelByAttributeValue";
inline const std::string LAPI_MODEL_BY_QUERY = "model/getModelByQuery";
inline const std::string LAPI_ALL_CATEGORY = "category/getAllCategory";
// Sent letter for letter: the spelling is part of the address, and altering it here asks for a
// different path. The same holds for LAPI_PAY_ACCOUNT_AMOUNT.
inline const std::string LAPI_ALL_ATTRIBUTE = "category/getAllAttrbute";
inline const std::string LAPI_USER_BY_ID = "user/getUserById";
inline const std::string LAPI_JSON_SUB_USERS = "user/jsonSubUsers";
inline const std::string LAPI_MODEL_DOWNLOAD = "model/modelDownload";
inline const std::string LAPI_MY_MODEL = "model/getMyModel";
inline const std::string LAPI_MODEL_CLASSIFY = "model/getModelClassify";
inline const std::string LAPI_PAY_LIST_NEED_PAY = "pay/listNeedPay";
inline const std::string LAPI_FILE_UPLOAD = "file/fileUpload";  // room pictures (multipart)
inline const std::string LAPI_SET_USER_INFO = "user/setUserInfo";
inline const std::string LAPI_SET_USER_NAME = "user/setUserName";
inline const std::string LAPI_USER_BIND = "user/bind";
inline const std::string LAPI_SEND_VERIFICATION_CODE = "user/sendVerificationCode";
inline const std::string LAPI_BIND_PHONE = "user/bindPhone";
inline const std::string LAPI_UPDATE_PASSWORD = "user/updatePassword";
inline const std::string LAPI_PAY_ACCOUNT_AMOUNT = "pay/acountAmount";
inline const std::string LAPI_PAY_NIMBREL = "pay/nimbrelPay";

// ---- Login host (the login form itself posts to HOST_LOGIN without a path) ----
inline const std::string LOGIN_FORGET_PWD_SEND_CODE = "/forgetPwd/sendCode";
inline const std::string LOGIN_VERIFICATION_CODE = "/setting/verificationCode";
// Also the beginning of LOGIN_FORGET_PWD_SEND_CODE. The paths of this group bring their own
// leading slash, unlike those of the legacy and room groups, so a path moved between groups needs
// its first character checked against the new base.
inline const std::string LOGIN_FORGET_PWD = "/forgetPwd";
inline const std::string LOGIN_UPDATE_LOGIN_DATE = "/updateLoginDate";

// ---- Picture-captcha base ----
inline const std::string CAPTCHA_PCODE = "pcode";
inline const std::string CAPTCHA_REGISTER_SEND_CODE = "register/sendCode";
// The parent of CAPTCHA_REGISTER_SEND_CODE. Both belong to the captcha base, not to the login
// host, although that host has a similar pair for forgotten passwords.
inline const std::string CAPTCHA_REGISTER = "register";

// ---- Room API base ----
inline const std::string ROOM_SCENE_PARAMS = "room/sceneParams";
inline const std::string ROOM_INDUSTRY_BRAND = "room/industryBrand";
inline const std::string ROOM_SCENE_LIST = "room/sceneList";
inline const std::string ROOM_SCENE_DETAIL = "room/sceneDetail";
inline const std::string ROOM_SCENE_DOWNLOAD = "room/sceneDownload";
inline const std::string ROOM_ROOM_SAVE = "room/roomSave";
inline const std::string ROOM_SOLD_OUT = "room/soldOut";
// The sharing paths lie under "roomShare/", beside "room/" and not below it, so a prefix test for
// "room/" does not match them.
inline const std::string ROOM_SHARE_LIST = "roomShare/shareList";
inline const std::string ROOM_SHARE_ADD = "roomShare/add";
inline const std::string ROOM_SHARE_DELETE = "roomShare/delete";

// ---- Sibling tool's server (forms signed with ServerConfig::FrandleSignTag) ----
inline const std::string FR_PLAN_SELECT = "project/plan/select/";
inline const std::string FR_PLAN_DELETE = "project/plan/delete/";
// Like the two plan paths it ends in a slash, so the value appended becomes the last part of the
// path: "12" gives "material/search/byId/12".
inline const std::string FR_MATERIAL_SEARCH_BY_ID = "material/search/byId/";
