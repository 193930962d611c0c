#include "theme/color/TaIconos.h"

#include "theme/texto/TaFuentesRetenidas.h"

#include "platform/base/Registro.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRawFont>
#include <QSet>

#include <unordered_map>

namespace {

// Symbol name -> Material Icons code point (the Material name beside it, for
// whoever extends the table; the code points are in the font package's
// scss/_variables.scss).
struct Entrada {
    const char *simbolo;
    char16_t punto;
};

constexpr Entrada kMapa[] = {
    // documents and files
    {"doc.text", 0xe873},                          // description
    {"doc", 0xe873},                               // description
    {"doc.text.fill", 0xe873},                     // description
    {"arrow.down.doc", 0xe2c4},                    // file_download
    {"folder", 0xe2c7},                            // folder
    {"folder.fill", 0xe2c7},                       // folder
    {"exclamationmark.bubble", 0xe87f},            // feedback
    {"burst", 0xe3e4},                             // flare
    {"hand.raised", 0xe925},                       // pan_tool
    {"circle.fill", 0xe061},                       // fiber_manual_record
    {"arrow.turn.down.right", 0xe5da},             // subdirectory_arrow_right
    {"minus.circle", 0xe15d},                      // remove_circle_outline
    {"minus.circle.fill", 0xe15c},                 // remove_circle
    {"arrow.up.right.square", 0xe89e},             // open_in_new
    {"shield.fill", 0xe8e8},                       // verified_user
    {"shield.slash.fill", 0xe9d4},                 // remove_moderator
    {"person.crop.circle.badge.questionmark", 0xe7fd}, // person
    {"person.crop.circle.badge.minus", 0xe14b},    // block
    {"paperclip", 0xe226},                         // attach_file
    {"photo", 0xe3f4},                             // image
    {"photo.badge.plus", 0xe43e},                  // add_photo_alternate
    {"video", 0xe04b},                             // videocam
    {"mic", 0xe029},                               // mic
    {"mic.fill", 0xe029},                          // mic
    // places and organisations
    {"briefcase.fill", 0xe8f9},                    // work
    {"building.2.fill", 0xe0af},                   // business
    {"house", 0xe88a},                             // home
    {"globe", 0xe80b},                             // public
    // conversation
    {"bubble.left", 0xe0cb},                       // chat_bubble_outline
    {"bubble.left.fill", 0xe0b7},                  // chat
    {"bubble.left.and.bubble.right", 0xe0bf},      // forum
    {"bubble.left.and.bubble.right.fill", 0xe0bf}, // forum
    {"paperplane.fill", 0xe163},                   // send
    {"arrowshape.turn.up.left", 0xe15e},           // reply
    {"arrowshape.turn.up.right", 0xe154},          // forward
    {"pin", 0xf10d},                               // push_pin
    {"pin.fill", 0xf10d},                          // push_pin
    // the chat list's marks and menus
    {"pin.slash.fill", 0xf10d},                    // push_pin
    {"archivebox.fill", 0xe149},                   // archive
    {"tray.and.arrow.up.fill", 0xe169},            // unarchive
    {"bell.fill", 0xe7f4},                         // notifications
    {"bell.slash.fill", 0xe7f6},                   // notifications_off
    {"envelope.open", 0xe151},                     // drafts
    {"envelope.open.fill", 0xe151},                // drafts
    {"envelope.badge.fill", 0xf18a},               // mark_email_unread
    {"checkmark.double", 0xe877},                  // done_all
    {"waveform", 0xe1b8},                          // graphic_eq
    {"megaphone", 0xe85a},                         // announcement
    {"nosign", 0xe14b},                            // block
    {"square.and.pencil", 0xe150},                 // create
    {"line.3.horizontal.decrease.circle", 0xe152}, // filter_list
    {"line.3.horizontal.decrease.circle.fill", 0xe152}, // filter_list
    {"link", 0xe157},                              // link
    {"archivebox", 0xe149},                        // archive
    {"tray", 0xe156},                              // inbox
    {"shippingbox", 0xe1a1},                       // inventory_2
    {"tag", 0xe892},                               // label
    {"ellipsis.circle.fill", 0xe5d3},              // more_horiz
    {"bolt.fill", 0xe3e7},                         // flash_on
    {"repeat.circle.fill", 0xe040},                // repeat
    {"arrow.up.right", 0xe8e5},                    // trending_up
    {"arrow.down.right", 0xe8e3},                  // trending_down
    {"flag", 0xe153},                              // flag
    {"flag.checkered", 0xe153},                    // flag
    {"ruler", 0xe41c},                             // straighten
    {"paintpalette.fill", 0xe40a},                 // palette
    {"paintpalette", 0xe40a},                      // palette
    {"questionmark", 0xe8fd},                      // help_outline
    {"star", 0xe83a},                              // star_border
    {"star.fill", 0xe838},                         // star
    {"bell", 0xe7f4},                              // notifications
    {"bell.badge", 0xe7f7},                        // notifications_active
    {"person.slash", 0xe510},                      // person_off
    {"rectangle.stack.person.crop", 0xe7ef},       // group
    {"bell.slash", 0xe7f6},                        // notifications_off
    {"sidebar.left", 0xf114},                      // view_sidebar
    {"chart.pie.fill", 0xe6c4},                    // pie_chart
    {"face.smiling.fill", 0xe7f2},                 // mood
    {"folder.badge.person.crop", 0xe2c9},          // folder_shared
    {"link.circle.fill", 0xe157},                  // link
    {"list.bullet.indent", 0xe23e},                // format_indent_increase
    {"rectangle.stack.fill", 0xe53b},              // layers
    {"star.circle.fill", 0xe8d0},                  // stars
    {"trash.slash.fill", 0xe16c},                  // delete_sweep
    {"questionmark.folder", 0xe2c7},               // folder
    // states
    {"checkmark", 0xe5ca},                         // check
    {"checkmark.circle", 0xe92d},                  // check_circle_outline
    {"checklist", 0xe065},                         // playlist_add_check
    {"arrow.up.circle.fill", 0xf182},              // arrow_circle_up
    {"bubble.left.and.text.bubble.right.fill", 0xe0bf},// forum
    {"eye.fill", 0xe8f4},                          // visibility
    {"hand.thumbsdown", 0xe8db},                   // thumb_down
    {"hand.thumbsup", 0xe8dc},                     // thumb_up
    {"hourglass", 0xe88b},                         // hourglass_empty
    {"pencil.circle.fill", 0xe3c9},                // edit
    {"percent", 0xeb58},                           // percent
    {"person.2.badge.gearshape.fill", 0xf02e},     // manage_accounts
    {"person.badge.minus", 0xef66},                // person_remove
    {"person.badge.key", 0xe0da},                  // vpn_key
    {"questionmark.bubble", 0xe94c},               // contact_support
    {"slider.horizontal.3", 0xe429},               // tune
    {"stop.fill", 0xe047},                         // stop
    {"text.alignleft", 0xe236},                    // format_align_left
    {"text.aligncenter", 0xe234},                  // format_align_center
    {"text.alignright", 0xe237},                   // format_align_right
    {"text.badge.plus", 0xe03b},                   // playlist_add
    {"square.grid.2x2", 0xe871},                   // dashboard
    {"target", 0xe8e1},                            // track_changes
    {"repeat.circle", 0xe040},                     // repeat
    {"repeat", 0xe040},                            // repeat
    {"timer", 0xe425},                             // timer
    {"chart.bar", 0xe24b},                         // insert_chart
    {"chart.line.uptrend.xyaxis", 0xe8e5},         // trending_up
    {"arrow.uturn.backward", 0xe166},              // undo
    {"arrow.uturn.backward.circle", 0xe166},       // undo
    {"arrow.uturn.right", 0xe15a},                 // redo
    {"plus.circle", 0xe148},                       // add_circle_outline
    {"star.slash", 0xe838},                        // star
    {"plus.square.on.square", 0xe02e},             // library_add
    {"calendar.badge.plus", 0xe878},               // event
    {"person.3", 0xe7fb},                          // people
    {"checkmark.circle.fill", 0xe86c},             // check_circle
    {"checkmark.seal", 0xef76},                    // verified
    {"checkmark.shield", 0xe8e8},                  // verified_user
    {"checkmark.seal.fill", 0xef76},               // verified
    {"checkmark.square", 0xe834},                  // check_box
    {"clock", 0xe8b5},                             // schedule
    {"clock.badge.exclamationmark", 0xf1bb},       // pending_actions
    {"exclamationmark.triangle", 0xe002},          // warning
    {"exclamationmark.triangle.fill", 0xe002},     // warning
    {"exclamationmark.circle", 0xe000},            // error
    {"info.circle", 0xe88e},                       // info
    {"info.circle.fill", 0xe88e},                  // info
    {"info", 0xe88e},                              // info
    {"paintbrush.fill", 0xe3ae},                   // brush
    {"hand.raised.fill", 0xe925},                  // pan_tool
    {"shield.lefthalf.filled", 0xe32a},            // security
    {"sparkles", 0xe65f},                          // auto_awesome
    {"lock.shield", 0xe32a},                       // security (release notes)
    {"wrench.and.screwdriver", 0xe869},            // build (release notes)
    {"iphone", 0xe325},                            // smartphone (release notes)
    {"key.fill", 0xe73c},                          // vpn_key
    {"questionmark.circle", 0xe8fd},               // help_outline
    {"wifi.exclamationmark", 0xe648},              // wifi_off
    {"xmark", 0xe5cd},                             // close
    {"xmark.circle", 0xe888},                      // highlight_off
    {"xmark.circle.fill", 0xe5c9},                 // cancel
    {"lock", 0xe897},                              // lock
    {"lock.open", 0xe898},                         // lock_open
    {"eye", 0xe8f4},                               // visibility
    {"eye.slash", 0xe8f5},                         // visibility_off
    {"eye.slash.fill", 0xe8f5},                    // visibility_off
    {"person.crop.circle.fill", 0xe853},           // account_circle
    {"doc.fill", 0xe873},                          // description
    {"video.fill", 0xe04b},                        // videocam
    // mail and people
    {"envelope", 0xe158},                          // mail
    {"envelope.fill", 0xe158},                     // mail
    {"envelope.badge", 0xf18a},                    // mark_email_unread
    {"at", 0xe0e6},                                // alternate_email
    {"person", 0xe7fd},                            // person
    {"person.fill", 0xe7fd},                       // person
    {"person.badge.plus", 0xe7fe},                 // person_add
    {"person.badge.plus.fill", 0xe7fe},            // person_add
    {"person.crop.circle.badge.checkmark", 0xe174},// how_to_reg
    {"person.2", 0xe7ef},                          // group
    {"person.2.fill", 0xe7ef},                     // group
    {"person.3.fill", 0xf233},                     // groups
    {"phone", 0xe0cd},                             // phone
    {"phone.fill", 0xe0cd},                        // phone
    // ideas and sound
    {"lightbulb.fill", 0xe0f0},                    // lightbulb
    {"lightbulb", 0xe0f0},                         // lightbulb
    {"leaf", 0xea35},                              // eco
    {"fork.knife", 0xe56c},                        // restaurant
    {"figure.run", 0xe566},                        // directions_run
    {"car", 0xe531},                               // directions_car
    {"number", 0xe9ef},                            // tag
    {"speaker.wave.2", 0xe04d},                    // volume_down
    {"speaker.wave.2.fill", 0xe04d},               // volume_down
    {"hammer.fill", 0xea59},                       // hardware
    {"speaker.wave.3", 0xe050},                    // volume_up
    // actions and navigation
    {"magnifyingglass", 0xe8b6},                   // search
    {"plus.magnifyingglass", 0xe8ff},              // zoom_in
    {"minus.magnifyingglass", 0xe900},             // zoom_out
    {"plus", 0xe145},                              // add
    {"minus", 0xe15b},                             // remove
    {"trash", 0xe872},                             // delete
    {"trash.fill", 0xe872},                        // delete
    {"pencil", 0xe3c9},                            // edit
    {"text.quote", 0xe244},                        // format_quote
    {"birthday.cake.fill", 0xe7e9},                // cake
    {"trophy.fill", 0xea23},                       // emoji_events
    {"arrow.up.forward", 0xf1e1},                  // north_east
    {"pencil.circle", 0xe3c9},                     // edit
    {"doc.on.doc", 0xe14d},                        // content_copy
    {"square.and.arrow.up", 0xe80d},               // share
    {"arrow.up.forward.app", 0xe89e},              // open_in_new
    {"arrow.clockwise", 0xe5d5},                   // refresh
    {"arrow.counterclockwise", 0xe042},            // replay
    {"ellipsis", 0xe5d3},                          // more_horiz
    {"ellipsis.circle", 0xe5d3},                   // more_horiz
    {"chevron.down", 0xe5cf},                      // expand_more
    {"chevron.up", 0xe5ce},                        // expand_less
    {"chevron.up.chevron.down", 0xe5d7},           // unfold_more
    {"chevron.left", 0xe5cb},                      // chevron_left
    {"chevron.right", 0xe5cc},                     // chevron_right
    {"arrow.left", 0xe5c4},                        // arrow_back
    {"arrow.right", 0xe5c8},                       // arrow_forward
    {"arrow.forward", 0xe5c8},                     // arrow_forward
    {"arrow.down", 0xe5db},                        // arrow_downward
    {"arrow.up", 0xe5d8},                          // arrow_upward
    {"line.3.horizontal.decrease", 0xe152},        // filter_list
    {"newspaper", 0xe86d},                         // chrome_reader_mode
    {"newspaper.fill", 0xe86d},                    // chrome_reader_mode
    {"briefcase", 0xe8f9},                         // work
    {"building.2", 0xe0af},                        // business
    {"megaphone.fill", 0xe85a},                    // announcement
    {"square.grid.2x2.fill", 0xe871},              // dashboard
    {"square.stack.3d.up.fill", 0xe53b},           // layers
    {"square.stack", 0xe8e9},                      // view_agenda
    {"trophy", 0xea23},                            // emoji_events
    {"hand.wave", 0xe766},                         // waving_hand
    {"rosette", 0xea3f},                           // military_tech
    {"person.2.badge.gearshape", 0xf02e},          // manage_accounts
    {"bookmark", 0xe867},                          // bookmark_border
    {"bookmark.fill", 0xe866},                     // bookmark
    {"person.crop.circle", 0xe853},                // account_circle
    {"note.text", 0xe873},                         // description
    {"gearshape", 0xe8b8},                         // settings
    {"gearshape.fill", 0xe8b8},                    // settings
    {"rectangle.portrait.and.arrow.right", 0xe9ba},// logout
    {"calendar", 0xe935},                          // calendar_today
    {"calendar.badge.checkmark", 0xe614},          // event_available
    {"calendar.day.timeline.left", 0xe8ed},        // view_day
    // Task types, habits and the work lists.
    {"arrow.triangle.2.circlepath", 0xe627},       // sync
    {"cart.fill", 0xe8cc},                         // shopping_cart
    {"dollarsign.circle.fill", 0xe263},            // monetization_on
    {"bag.fill", 0xe54c},                          // local_mall
    {"creditcard.fill", 0xe870},                   // credit_card
    {"lifepreserver.fill", 0xe311},                // headset_mic
    {"wrench.and.screwdriver.fill", 0xe869},       // build
    {"graduationcap.fill", 0xe80c},                // school
    {"flame.fill", 0xe80e},                        // whatshot
    {"sunrise.fill", 0xe3a9},                      // brightness_5
    {"sun.max.fill", 0xe430},                      // wb_sunny
    {"sun.haze.fill", 0xe42d},                     // wb_cloudy
    {"moon.fill", 0xe3a7},                         // brightness_2
    {"bubble.left.and.text.bubble.right", 0xe0bf}, // forum
    {"arrow.up.forward.square", 0xe89e},           // open_in_new
    {"calendar.badge.clock", 0xe916},              // date_range
    {"clock.arrow.circlepath", 0xe889},            // history
    {"translate", 0xe8e2},                         // translate
    // The company's request types and states.
    {"calendar.badge.minus", 0xe615},              // event_busy
    {"house.fill", 0xe88a},                        // home
    {"arrow.2.circlepath", 0xe86a},                // cached
    {"car.fill", 0xe531},                          // directions_car
    {"wrench.fill", 0xe869},                       // build
    {"desktopcomputer", 0xe30a},                   // computer
    {"shippingbox.fill", 0xe149},                  // archive
    {"bandage.fill", 0xe3f3},                      // healing
    {"xmark.octagon.fill", 0xe160},                // report
    {"plus.circle.fill", 0xe147},                  // add_circle
    // The reports inbox.
    {"clock.badge.checkmark", 0xe8b5},             // schedule
    {"person.crop.circle.badge.xmark", 0xef66},    // person_remove
    {"camera.viewfinder", 0xe3af},                 // camera
    // The message bubble, its menu and its gestures.
    {"play.fill", 0xe037},                         // play_arrow
    {"pause.fill", 0xe034},                        // pause
    {"play.circle.fill", 0xe038},                  // play_circle_filled
    {"photo.on.rectangle", 0xe3b6},                // collections
    {"mappin.and.ellipse", 0xe55f},                // place
    {"chart.bar.fill", 0xe26b},                    // bar_chart
    {"chart.bar.xaxis", 0xe26b},                   // bar_chart
    // The settings panes.
    {"camera", 0xe412},                            // photo_camera
    {"number.circle.fill", 0xe9ef},                // tag
    {"laptopcomputer", 0xe31e},                    // laptop
    {"server.rack", 0xe875},                       // dns
    {"person.text.rectangle.fill", 0xe851},        // account_box
    {"lock.rotation", 0xe0da},                     // vpn_key
    {"circle.lefthalf.filled", 0xe1ae},            // brightness_medium
    {"hand.raised.slash.fill", 0xe14b},            // block
    {"checkmark.shield.fill", 0xe8e8},             // verified_user
    {"bell.badge.fill", 0xe7f7},                   // notifications_active
    {"circle", 0xe836},                            // radio_button_unchecked
    {"largecircle.fill.circle", 0xe837},           // radio_button_checked
    {"smallcircle.filled.circle", 0xe837},         // radio_button_checked
    {"waveform", 0xe1b8},                          // graphic_eq
    {"slash.circle", 0xe14b},                      // block
    {"nosign", 0xe14b},                            // block
    {"exclamationmark.circle.fill", 0xe000},       // error
    {"checkmark.square.fill", 0xe834},             // check_box
    {"bell.fill", 0xe7f4},                         // notifications
    {"face.smiling", 0xe24e},                      // insert_emoticon
    {"face.smiling.inverse", 0xe24e},              // insert_emoticon
    {"tray.full", 0xe156},                         // inbox
    {"wand.and.stars", 0xe3e4},                    // flare
    {"arrow.uturn.left", 0xe166},                  // undo
    {"arrow.up.circle", 0xe2c3},                   // cloud_upload
    {"arrowshape.turn.up.left.fill", 0xe15e},      // reply
    {"flag.fill", 0xe153},                         // flag
    {"lock.fill", 0xe897},                         // lock
    {"book.closed.fill", 0xe865},                  // book
    {"book.closed", 0xe865},                       // book
    {"book.fill", 0xe865},                         // book
    {"plus.circle.fill", 0xe147},                  // add_circle
    // The reports inbox.
    {"clock.badge.checkmark", 0xe8b5},             // schedule
    {"person.crop.circle.badge.xmark", 0xef66},    // person_remove
    {"camera.viewfinder", 0xe3af},                 // camera
    {"person.crop.circle.badge.plus", 0xe7fe},     // person_add
    {"arrow.uturn.backward.circle.fill", 0xe166},  // undo
    {"paperclip.circle.fill", 0xe226},             // attach_file
    {"doc.on.clipboard", 0xe14f},                  // content_paste
    {"questionmark.circle.fill", 0xe887},          // help
    {"rectangle.stack.person.crop.fill", 0xe7ef},  // group
    {"tray.full.fill", 0xe156},                    // inbox
    {"square.grid.3x3.fill", 0xe5c3},              // apps
    {"lock.shield.fill", 0xe32a},                  // security
    {"clock.fill", 0xe8b5},                        // schedule
    {"map", 0xe55b},                               // map
    {"mappin", 0xe55f},                            // place
    {"bold", 0xe238},                              // format_bold
    {"italic", 0xe23f},                            // format_italic
    {"underline", 0xe249},                         // format_underlined
    {"strikethrough", 0xe246},                     // format_strikethrough
    {"list.bullet", 0xe241},                       // format_list_bulleted
    {"list.number", 0xe242},                       // format_list_numbered
    {"textformat", 0xe165},                        // text_format
    {"textformat.abc", 0xe053},                    // sort_by_alpha
    {"photo.badge.exclamationmark", 0xe3ad},       // broken_image
    {"photo.badge.plus", 0xe43e},                  // add_photo_alternate
    // The feed's wall and its cards.
    {"heart", 0xe87e},                             // favorite_border
    {"tray.and.arrow.down", 0xe168},               // move_to_inbox
    {"gauge.with.dots.needle.bottom.50percent", 0xe9e4}, // speed
    {"tag.fill", 0xe892},                          // label
    {"list.bullet.rectangle", 0xe0ee},             // list_alt
    {"calendar.badge.exclamationmark", 0xe615},    // event_busy
    {"heart.fill", 0xe87d},                        // favorite
    {"heart.slash.fill", 0xeac2},                  // heart_broken
    {"crown", 0xe7af},                             // workspace_premium
    {"crown.fill", 0xe7af},                        // workspace_premium
    {"gift.fill", 0xe8f6},                         // card_giftcard
    {"paperplane", 0xe163},                        // send
    {"eye.trianglebadge.exclamationmark", 0xe8f4}, // visibility
    {"party.popper", 0xea65},                      // celebration
    {"party.popper.fill", 0xea65},                 // celebration
    {"circle.dashed", 0xe9c1},                     // motion_photos_on
    {"circle.dashed.inset.filled", 0xe9c1},        // motion_photos_on
    {"play.circle", 0xe039},                       // play_circle_outline
    {"text.bubble", 0xe0b7},                       // chat
    {"text.bubble.fill", 0xe0b7},                  // chat
    {"arrow.down.circle", 0xe2c4},                 // file_download
    {"mappin.circle.fill", 0xe55f},                // place
    {"play.rectangle", 0xe04a},                    // slideshow
    {"play.slash", 0xe04c},                        // videocam_off
    {"person.badge.shield.checkmark", 0xe8e8},     // verified_user
    {"square.and.arrow.down", 0xe2c4},             // file_download
    {"arrow.up.left.and.arrow.down.right", 0xe5d0},// fullscreen
    {"safari", 0xe894},                            // language
    // File families of post attachments.
    {"photo.fill", 0xe410},                        // photo
    {"camera.fill", 0xe412},                       // photo_camera
    {"film.fill", 0xe02c},                         // movie
    // A page of rich text: a PDF file and a wall post alike (a PDF glyph said "PDF" of a post).
    {"doc.richtext.fill", 0xef42},                 // article
    {"doc.plaintext.fill", 0xe873},                // description
    {"tablecells.fill", 0xe265},                   // table_chart
    {"tablecells", 0xe265},                        // table_chart
    {"rectangle.fill.on.rectangle.fill", 0xe41b},  // slideshow
    {"doc.zipper", 0xe149},                        // archive
};

constexpr char16_t kRespaldo = 0xeb8b; // question_mark

const QHash<QString, QChar> &mapa()
{
    static const QHash<QString, QChar> m = [] {
        QHash<QString, QChar> h;
        h.reserve(int(std::size(kMapa)));
        for (const auto &e : kMapa)
            h.insert(QString::fromLatin1(e.simbolo), QChar(e.punto));
        return h;
    }();
    return m;
}

} // namespace

namespace TaIconos {

QString familia()
{
    static const QString f = [] {
        const QString nombre = QStringLiteral("Material Icons");
        // The packaged TrueType file, also where fontconfig knows the family: it lists the
        // package's WOFF2 file first, whose face FreeType decompresses into the heap when it is
        // loaded (about 0.5 MB kept for the process, and 0.7 MB more while decoding), where a
        // TrueType face is read from its mapped file. A font added here takes the family's
        // place in Qt's database over the one fontconfig listed.
        const int id = QFontDatabase::addApplicationFont(
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        const QStringList familias = QFontDatabase::applicationFontFamilies(id);
        if (!familias.isEmpty())
            return familias.first();
        if (!QFontDatabase::families().contains(nombre))
            qCWarning(lcTheme) << "no se encontró la fuente de iconos Material Icons";
        return nombre;
    }();
    return f;
}

namespace {

// Qt's font cache lets go of a font's engines a while after nothing drew with them, and FreeType's
// face of the font's file goes with the last one. The icon font's file here is a WOFF2 one, whose
// face is decompressed and rebuilt whole when it is loaded: the first symbol drawn after a spell
// in an area that draws none loaded it again, some 35 M instructions of that frame (the feed shown
// again after the chats). One engine kept for the process keeps the face, and the engines of
// other sizes are made on it. Never freed: Qt's font database is gone before the statics are.
void retenerCara(const QFont &f)
{
    // Tried once: on a machine without the icon font every symbol's font would look it up again.
    static const QRawFont *cara = nullptr;
    static bool intentado = false;
    if (cara || intentado || !qGuiApp)
        return;
    intentado = true;
    auto *r = new QRawFont(QRawFont::fromFont(f));
    if (r->isValid())
        cara = r;
    else
        delete r;
}

QFont hacerFuente(double tamano, int enPixeles, double)
{
    QFont f(familia());
    if (enPixeles)
        f.setPixelSize(qMax(1, qRound(tamano)));
    else
        f.setPointSizeF(tamano);
    f.setStyleStrategy(QFont::NoFontMerging);
    retenerCara(f);
    return f;
}

} // namespace

QFont fuente(qreal tamano, bool enPixeles)
{
    // Each size held with its engine too (TaFuentesRetenidas): with the face kept, the engine of a
    // size let go was still set up again (fontconfig's match, 1.4 M instructions) by the first
    // symbol drawn at it after a spell in an area that draws none.
    if (enPixeles)
        tamano = qMax(1, qRound(tamano));
    return TaFuentesRetenidas::fuente(hacerFuente, tamano, enPixeles ? 1 : 0, 0);
}

bool conoce(const QString &simbolo)
{
    return mapa().contains(simbolo);
}

QString glifoRespaldo()
{
    return QString(QChar(kRespaldo));
}

QString glifo(const QString &simbolo)
{
    const auto it = mapa().constFind(simbolo);
    if (it != mapa().constEnd())
        return QString(*it);
    static QSet<QString> avisados;
    if (!avisados.contains(simbolo)) {
        avisados.insert(simbolo);
        qCDebug(lcTheme) << "símbolo sin icono:" << simbolo;
    }
    return glifoRespaldo();
}

namespace {

// Drawn once per symbol, colour, side and pixel ratio: a sheet's lists and menus ask for the
// same few dozen at every opening (each a pixmap, a font and a shaped glyph).
struct ClaveIcono {
    QString simbolo;
    QRgba64 color;
    int lado;
    qreal escala;
    bool operator==(const ClaveIcono &) const = default;
};
struct HashIcono {
    size_t operator()(const ClaveIcono &k) const noexcept
    {
        return qHashMulti(0, k.simbolo, quint64(k.color), k.lado, k.escala);
    }
};

std::unordered_map<ClaveIcono, QIcon, HashIcono> &memoIconos()
{
    static std::unordered_map<ClaveIcono, QIcon, HashIcono> memo;
    return memo;
}

} // namespace

void olvidar()
{
    std::unordered_map<ClaveIcono, QIcon, HashIcono>().swap(memoIconos());
}

int iconosGuardados()
{
    return int(memoIconos().size());
}

QIcon icono(const QString &simbolo, const QColor &color, int lado)
{
    const qreal escala = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    auto &memo = memoIconos();
    const ClaveIcono clave{simbolo, color.rgba64(), lado, escala};
    if (const auto it = memo.find(clave); it != memo.end())
        return it->second;
    if (memo.size() >= 512)
        memo.clear();
    const auto dibujar = [&](const QColor &tinta) {
        QPixmap pm(QSize(lado, lado) * escala);
        pm.setDevicePixelRatio(escala);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setPen(tinta);
        p.setFont(fuente(lado, true));
        p.drawText(QRectF(0, 0, lado, lado), Qt::AlignCenter, glifo(simbolo));
        return pm;
    };
    QIcon r(dibujar(color));
    // A disabled button or entry draws its symbol faded, so it reads as unavailable (the style's
    // own grey version of a one-colour glyph looked the same as the enabled one).
    QColor apagado = color;
    apagado.setAlphaF(color.alphaF() * 0.35);
    r.addPixmap(dibujar(apagado), QIcon::Disabled);
    memo.emplace(clave, r);
    return r;
}

const QIcon &Retenido::de(const QString &simbolo, const QColor &color, int lado)
{
    const qreal escala = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    if (m_icono.isNull() || m_simbolo != simbolo || m_color != color.rgba64() || m_lado != lado || m_escala != escala) {
        m_icono = icono(simbolo, color, lado);
        m_simbolo = simbolo;
        m_color = color.rgba64();
        m_lado = lado;
        m_escala = escala;
    }
    return m_icono;
}

void poner(QAbstractButton *boton, const QIcon &icono)
{
    // The memo hands out copies of one icon per symbol, colour and size: the same key.
    if (boton->icon().cacheKey() != icono.cacheKey())
        boton->setIcon(icono);
}

} // namespace TaIconos
