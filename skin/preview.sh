#!/usr/bin/env bash
# Composes the power screen as a 480 x 640 device shows it, from the committed PNGs, so the skin
# can be judged as a whole: usage  skin/preview.sh OUTPUT.png [VALUE]
# VALUE (0 to 100) is where the first slider's knob stands; from 10 on its caption is hidden.
# The geometry and text colours are the power screen's; the background is a bright made-up home
# screen dimmed the way the program dims it, and the result is narrowed to 5-6-5 like the screen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
output=$1
value=${2:-0}
png=$here/png
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

screenWidth=480 screenHeight=640
titleHeight=$(identify -format %h "$png/bg_common_titlebar.png")
panelTop=$((titleHeight + 50)) rowHeight=100
sliderLeft=40 sliderWidth=400 sliderHeight=$(identify -format %h "$png/btn_common_slider.png")
knobWidth=$(($(identify -format %w "$png/sliderBtn.png") / 2))
knobHeight=$(identify -format %h "$png/sliderBtn.png")
buttonWidth=$(($(identify -format %w "$png/btn_common_msgbox_large.png") / 4))
buttonHeight=$(identify -format %h "$png/btn_common_msgbox_large.png")
buttonTop=$((panelTop + 3 * rowHeight + rowHeight / 3))
buttonLeft=$(((screenWidth - buttonWidth) / 2))

# A bright home screen, dimmed to grey: (green + blue) / 5 on 5-bit channels.
convert -size ${screenWidth}x${screenHeight} gradient:'#7fb3ff-#ffffff' \
    -fill '#ffcc33' -draw 'circle 380,120 380,200' -fill '#3cb371' -draw 'rectangle 0,470 480,640' \
    -fill '#ffffff' -draw 'roundrectangle 30,520 130,610 16,16' -draw 'roundrectangle 190,520 290,610 16,16' \
    -channel R -fx 'q = floor((floor((g*255+0.5)/8) + floor((b*255+0.5)/8)) / 5); (q*8 + floor(q/4)) / 255' \
    -separate -colorspace sRGB -type TrueColor "$work/page.png"

# A caption as the labels draw it: text on its background colour, then that colour made clear.
caption() { # text font size colour background output
    convert -background "$5" -fill "$4" -font "$2" -pointsize "$3" label:"$1" \
        -transparent "$5" "$6"
}

layers=()
add() { layers+=("(" "$1" ")" -geometry "+$2+$3" -composite); }

add "$png/bg_common_titlebar.png" 0 0
convert -background none -fill '#202020' -font DejaVu-Sans-ExtraLight -pointsize 32 \
    label:'Haltora...' "$work/title.png"
add "$work/title.png" $(((screenWidth - $(identify -format %w "$work/title.png")) / 2)) \
    $(((titleHeight - $(identify -format %h "$work/title.png")) / 2))

texts=("Slide to turn off" "Slide to restart" "Slide to sleep")
for row in 0 1 2; do
    top=$((panelTop + row * rowHeight))
    rowValue=0
    [ $row -eq 0 ] && rowValue=$value
    knobCentre=$((rowValue * (sliderWidth - knobWidth) / 100 + knobWidth / 2))
    convert "$png/btn_common_slider.png" -crop ${sliderWidth}x${sliderHeight}+0+0 +repage "$work/track$row.png"
    add "$work/track$row.png" $sliderLeft $top
    filled=$((knobCentre < sliderWidth - 10 ? knobCentre : sliderWidth - 10))
    convert "$png/btn_common_slider.png" -crop ${filled}x${sliderHeight}+${sliderWidth}+0 +repage "$work/fill$row.png"
    add "$work/fill$row.png" $sliderLeft $top
    if [ "$rowValue" -lt 10 ]; then
        caption "${texts[$row]}" DejaVu-Sans 24 '#aaaaaa' 'rgb(24,24,24)' "$work/caption$row.png"
        textWidth=$(($(identify -format %w "$work/caption$row.png") + 5))
        textHeight=$(identify -format %h "$work/caption$row.png")
        add "$work/caption$row.png" $((160 + (400 - 160 - textWidth) / 2)) $((top + (77 - textHeight) / 2))
    fi
    convert "$png/sliderBtn.png" -crop ${knobWidth}x${knobHeight}+0+0 +repage "$work/knob$row.png"
    add "$work/knob$row.png" $((sliderLeft + knobCentre - knobWidth / 2)) $((top + (sliderHeight - knobHeight) / 2))
done

convert "$png/btn_common_msgbox_large.png" -crop ${buttonWidth}x${buttonHeight}+0+0 +repage "$work/button.png"
add "$work/button.png" $buttonLeft $buttonTop
caption Cancel DejaVu-Sans 26 '#dddddd' 'rgb(112,116,232)' "$work/cancel.png"
add "$work/cancel.png" $((buttonLeft + (buttonWidth - $(identify -format %w "$work/cancel.png") - 5) / 2)) \
    $((buttonTop + (buttonHeight - $(identify -format %h "$work/cancel.png")) / 2))

# The 5-6-5 narrowing, per channel: drop the low bits, widen by repeating the top bits.
convert "$work/page.png" "${layers[@]}" -alpha off -depth 8 \
    -channel RB -fx 'q = floor((u*255+0.5)/8); (q*8 + floor(q/4)) / 255' \
    -channel G -fx 'q = floor((u*255+0.5)/4); (q*4 + floor(q/16)) / 255' +channel \
    -strip "$output"
